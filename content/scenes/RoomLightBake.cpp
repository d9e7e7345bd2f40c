// Lights the garage's static room once into textures (see RoomLightBake.h).
#include "content/scenes/RoomLightBake.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/Scene.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyModel.h"
#include "platform/render/Texture.h"

namespace gh {

namespace {

using glm::vec3;

// The shader's GGX distribution times the Smith visibility term, for one light.
vec3 Specular(vec3 n, vec3 v, vec3 l, vec3 f0, float a) {
  // Shade passes a = roughness * roughness with roughness at least 0.04, so a never falls below
  // 0.0016 and d stays above zero even when n and h line up.
  const vec3 h = glm::normalize(v + l);
  const float noh = std::max(glm::dot(n, h), 0.f);
  const float nov = std::max(glm::dot(n, v), 1e-4f);
  const float nol = std::max(glm::dot(n, l), 1e-4f);
  const float a2 = a * a;
  const float d = noh * noh * (a2 - 1.f) + 1.f;
  const float D = a2 / (glm::pi<float>() * d * d);
  const float k = a * 0.5f;
  const float V = 0.25f / ((nov * (1.f - k) + k) * (nol * (1.f - k) + k));
  const float x = 1.f - std::max(glm::dot(v, h), 0.f);
  const float x5 = x * x * x * x * x;
  // The last factor cancels the pi in D. Shade leaves pi out of its diffuse term too, so the two
  // can be added directly.
  return D * V * (f0 + (1.f - f0) * x5) * glm::pi<float>();
}

// A fitted curve stands in for a lookup table: ab.x scales f0 and ab.y is added whatever f0 is.
// With roughness 1 and nov 1, a004 is 0.015 and f0 0.04 gives about 0.016.
vec3 EnvBrdf(vec3 f0, float roughness, float nov) {
  const glm::vec4 r = roughness * glm::vec4(-1.f, -0.0275f, -0.572f, 0.022f) +
                      glm::vec4(1.f, 0.0425f, 1.04f, -0.04f);
  const float a004 = std::min(r.x * r.x, std::exp2(-9.28f * nov)) * r.x + r.y;
  const glm::vec2 ab = glm::vec2(-1.04f, 1.04f) * a004 + glm::vec2(r.z, r.w);
  return f0 * ab.x + ab.y;
}

// Rises from 0 at e0 to 1 at e1 with flat ends. The two edges must differ, because their
// difference is the divisor.
float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Linear light as the colour the unlit shader turns back into it.
float Display(float linear) {
  // The clamp comes first because pow of a negative base is not a number; light above 1 is cut to
  // white.
  return std::pow(std::clamp(linear, 0.f, 1.f), 1.f / 2.2f);
}

// Linear 0.5 becomes about 0.73 in Display and is stored as 186.
std::uint8_t Encode(float linear) {
  return static_cast<std::uint8_t>(std::lround(Display(linear) * 255.f));
}

}  // namespace

RoomLightBake::RoomLightBake(Scene& scene, vec3 eye, const glm::mat3& sky) : eye_(eye) {
  const Light* sun = nullptr;
  for (Light* l : scene.FindObjectsOfType<Light>()) {
    if (!l->Enabled()) continue;
    if (l->Type() != LightType::Directional) {
      // Spot and point lights are all kept, while directional ones compete for the single sun
      // slot; on equal intensity the first one found stays.
      lights_.push_back(LightItem::Of(*l));
    } else if (!sun || l->Intensity() > sun->Intensity()) {
      sun = l;
    }
  }
  // Without a directional light sunColour_ stays zero, so the default direction adds no light.
  if (sun) {
    const LightItem s = LightItem::Of(*sun);
    sunDir_ = s.direction;
    sunColour_ = s.colour;
  }
  const RenderSettings& look = scene.System<RenderSettings>();
  ambient_ = SrgbToLinear(vec3(look.AmbientLight())) * look.AmbientIntensity();
  reflection_ = look.ReflectionIntensity();
  // glm indexes a matrix by column, so the top, horizon and ground colours are the columns of sky.
  skyTop_ = SrgbToLinear(sky[0]);
  skyHorizon_ = SrgbToLinear(sky[1]);
  skyGround_ = SrgbToLinear(sky[2]);
}

// Whether the ray from `from` towards the sun passes through an occluder (slab test).
bool RoomLightBake::SunBlocked(vec3 from) const {
  const vec3 dir = -sunDir_;
  for (const Box& b : occluders_) {
    // Starting near at 0 ignores boxes behind the point. A box spanning 1 to 2 along a unit ray
    // leaves near 1 and far 2, a hit.
    float near = 0.f, far = 1e9f;
    for (int k = 0; k < 3 && near <= far; ++k) {
      const float lo = b.centre[k] - b.half[k], hi = b.centre[k] + b.half[k];
      // A ray parallel to this pair of faces would divide by almost zero. Outside them it can
      // never enter, and far = -1 ends the loop as a miss.
      if (std::abs(dir[k]) < 1e-8f) {
        if (from[k] < lo || from[k] > hi) far = -1.f;
        continue;
      }
      float t0 = (lo - from[k]) / dir[k], t1 = (hi - from[k]) / dir[k];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
    }
    if (near <= far) return true;
  }
  return false;
}

vec3 RoomLightBake::Shade(vec3 p, vec3 n, const BakedSurface& surface) const {
  const vec3 base = SrgbToLinear(vec3(surface.colour));
  const vec3 v = glm::normalize(eye_ - p);
  const float metallic = std::clamp(surface.metallic, 0.f, 1.f);
  // Full glossiness still leaves roughness 0.04, which keeps the highlight finite.
  const float roughness = std::clamp(1.f - surface.glossiness, 0.04f, 1.f);
  const float a = roughness * roughness;
  const vec3 diffuse = base * (1.f - metallic);
  const vec3 f0 = glm::mix(vec3(0.04f), base, metallic);
  const float nov = std::max(glm::dot(n, v), 1e-4f);
  const vec3 toSun = -sunDir_;
  const float sunNol = std::max(glm::dot(n, toSun), 0.f);
  // The ray starts 0.02 off the surface so that a box whose face holds the point does not shade
  // it.
  const bool sunlit = sunNol > 0.f && !SunBlocked(p + n * 0.02f);
  vec3 colour = sunlit ? (diffuse + Specular(n, v, toSun, f0, a)) * sunColour_ * sunNol : vec3(0.f);
  for (const LightItem& light : lights_) {
    const vec3 toLight = light.position - p;
    const float d = glm::length(toLight);
    const vec3 l = toLight / std::max(d, 1e-4f);
    // The window brings the light to exactly zero at its range. At half range q is 0.5, window
    // 0.9375 and atten 0.879 / 7.25, about 0.12.
    const float q = d / light.range;
    const float window = std::clamp(1.f - q * q * q * q, 0.f, 1.f);
    float atten = window * window / (1.f + 25.f * q * q);
    if (light.type == LightType::Spot)
      atten *= Smoothstep(light.cosOuter, light.cosInner, glm::dot(-l, light.direction));
    const float nol = std::max(glm::dot(n, l), 0.f);
    colour += (diffuse + Specular(n, v, l, f0, a)) * light.colour * nol * atten;
  }
  colour += diffuse * ambient_;
  // The reflected sky's gradient, blurred towards its mean on rough surfaces.
  const vec3 r = glm::reflect(-v, n);
  const vec3 sharp = r.y >= 0.f ? glm::mix(skyHorizon_, skyTop_, std::sqrt(r.y))
                                : glm::mix(skyHorizon_, skyGround_, std::min(-r.y * 3.f, 1.f));
  // The horizon counts twice, so the weights 1, 2 and 1 sum to 4 and the quarter makes them a
  // mean.
  const vec3 soft = (skyTop_ + 2.f * skyHorizon_ + skyGround_) * 0.25f;
  colour += glm::mix(sharp, soft, roughness) * EnvBrdf(f0, roughness, nov) * reflection_;
  return colour;
}

// Needs one normal for each position and replaces earlier colours. Positions go to Shade
// untransformed, so they must share the space of the lights and the eye.
void RoomLightBake::BakeVertices(Mesh& mesh, const BakedSurface& surface) const {
  mesh.colours.resize(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const vec3 c = Shade(mesh.positions[i], glm::normalize(mesh.normals[i]), surface);
    mesh.colours[i] = {Display(c.r), Display(c.g), Display(c.b), 1.f};
  }
  mesh.Commit();
}

std::shared_ptr<Texture> RoomLightBake::Bake(const glm::mat4& toWorld, glm::vec2 size,
                                             glm::ivec2 texels, const BakedSurface& surface) const {
  Image image(texels.x, texels.y);
  // The inverse transpose keeps the normal perpendicular under uneven scaling, so toWorld must be
  // invertible. One normal serves every texel because the plane is flat.
  const vec3 normal =
      glm::normalize(glm::transpose(glm::inverse(glm::mat3(toWorld))) * vec3(0, 1, 0));
  for (int y = 0; y < texels.y; ++y)
    for (int x = 0; x < texels.x; ++x) {
      // The surface shader samples v upside down: the first row is v = 1.
      const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(texels.x),
                         1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(texels.y));
      const vec3 local((uv.x - 0.5f) * size.x, 0.f, (uv.y - 0.5f) * size.y);
      const vec3 c = Shade(vec3(toWorld * glm::vec4(local, 1.f)), normal, surface);
      image.Set(x, y, {Encode(c.r), Encode(c.g), Encode(c.b), 255});
    }
  auto texture = std::make_shared<Texture>(std::move(image), "Baked Room Light");
  // Clamping stops linear filtering at a border from mixing in light from the opposite edge.
  texture->SetWrap(TextureWrap::Clamp);
  texture->SetFilter(TextureFilter::Linear);  // smooth light needs no mipmaps
  return texture;
}

}  // namespace gh
