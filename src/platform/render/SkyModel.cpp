/*
 * Reads a sky material into plain numbers, then answers what colour the sky has in a given
 * direction. SkyParams::From converts the material's colours to linear and keeps the defaults for
 * properties it lacks. EvaluateSky depends on nothing but those parameters and the direction, and
 * AmbientFromSky averages it over hemispheres. The parameters borrow the panorama's pixels, so the
 * texture has to outlive them.
 */
#include "platform/render/SkyModel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/Image.h"
#include "platform/render/Material.h"

namespace gh {

// Negative channels are cut to 0 first because pow of a negative base is undefined. 0.5 becomes
// about 0.22.
glm::vec3 SrgbToLinear(glm::vec3 c) {
  return glm::pow(glm::max(c, glm::vec3(0.f)), glm::vec3(2.2f));
}

SkyParams SkyParams::From(const Material& sky, std::optional<glm::vec3> sunDirection,
                          glm::vec3 sunColour) {
  SkyParams p;
  if (sky.HasProperty("_TopColor")) p.top = SrgbToLinear(glm::vec3(sky.GetColor("_TopColor")));
  if (sky.HasProperty("_HorizonColor"))
    p.horizon = SrgbToLinear(glm::vec3(sky.GetColor("_HorizonColor")));
  if (sky.HasProperty("_GroundColor"))
    p.ground = SrgbToLinear(glm::vec3(sky.GetColor("_GroundColor")));
  if (sky.HasProperty("_SunSize")) p.sunSize = sky.GetFloat("_SunSize");
  if (sky.HasProperty("_Exposure")) p.exposure = sky.GetFloat("_Exposure");
  // A zero direction cannot be normalised; it leaves the sun colour black, so no disc appears.
  if (sunDirection && glm::length(*sunDirection) > 1e-6f) {
    p.towardsSun = -glm::normalize(*sunDirection);
    p.sunColour = sunColour;
  }
  if (const Texture* t = sky.MainTexture()) p.panorama = &t->GetImage();
  return p;
}

namespace {

glm::vec3 SamplePanorama(const Image& image, glm::vec3 d) {
  // The angle -pi..pi becomes 0..1, so +x falls in the middle of the picture.
  const float u = std::atan2(d.z, d.x) / glm::two_pi<float>() + 0.5f;
  const float v = std::asin(std::clamp(d.y, -1.f, 1.f)) / glm::pi<float>() + 0.5f;  // 1 at the top
  const float x = u * static_cast<float>(image.Width() - 1);
  const float y = (1.f - v) * static_cast<float>(image.Height() - 1);
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int px, int py) {
    // Columns wrap, since x0 + 1 may step past the last one, while rows clamp at the poles.
    px = (px % image.Width() + image.Width()) % image.Width();
    py = std::clamp(py, 0, image.Height() - 1);
    return glm::vec3(image.At(px, py)) / 255.f;
  };
  const glm::vec3 top = glm::mix(at(x0, y0), at(x0 + 1, y0), fx);
  const glm::vec3 bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
  return SrgbToLinear(glm::mix(top, bottom, fy));
}

}  // namespace

glm::vec3 EvaluateSky(const SkyParams& sky, glm::vec3 d) {
  d = glm::normalize(d);
  glm::vec3 c;
  if (sky.panorama && !sky.panorama->Empty()) {
    c = SamplePanorama(*sky.panorama, d);
  } else if (d.y >= 0.f) {
    // The square root leaves the horizon colour quickly: d.y = 0.25 is already halfway to the top
    // colour.
    c = glm::mix(sky.horizon, sky.top, std::pow(d.y, 0.5f));
  } else {
    // The ground colour is reached in full at d.y = -1/3.
    c = glm::mix(sky.horizon, sky.ground, std::min(-d.y * 3.f, 1.f));
  }
  if (sky.sunSize > 0.f) {
    const float cosAngle = glm::dot(d, sky.towardsSun);
    // A cosine shrinks as the angle grows, so the outer edge comes first: 0 beyond sunSize, 1
    // within 70% of it.
    const float disc =
        glm::smoothstep(std::cos(sky.sunSize), std::cos(sky.sunSize * 0.7f), cosAngle);
    const float glow = std::pow(std::max(cosAngle, 0.f), 64.f) * 0.25f;
    const float aboveHorizon = glm::smoothstep(-0.02f, 0.02f, d.y);
    c += sky.sunColour * (disc * 4.f + glow) * aboveHorizon;
  }
  return c * sky.exposure;
}

AmbientColours AmbientFromSky(const SkyParams& sky) {
  // Without the sun disc: direct sunlight is lit separately.
  SkyParams diffuse = sky;
  diffuse.sunColour = glm::vec3(0.f);
  auto gather = [&](glm::vec3 n) {
    glm::vec3 sum(0.f);
    float weight = 0.f;
    constexpr int kSteps = 16;
    for (int i = 0; i < kSteps; ++i)
      for (int j = 0; j < kSteps; ++j) {
        const float theta = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / kSteps;
        // Equal steps in height cut a sphere into equal areas, so the samples need only the cosine
        // weight.
        const float z = 2.f * (static_cast<float>(j) + 0.5f) / kSteps - 1.f;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        const glm::vec3 d(r * std::cos(theta), z, r * std::sin(theta));
        const float w = glm::dot(d, n);
        if (w <= 0.f) continue;
        sum += EvaluateSky(diffuse, d) * w;
        weight += w;
      }
    // Dividing by the summed weights gives a sky of one colour back unchanged.
    return weight > 0.f ? sum / weight : glm::vec3(0.f);
  };
  return {gather({0, 1, 0}),
          (gather({1, 0, 0}) + gather({-1, 0, 0}) + gather({0, 0, 1}) + gather({0, 0, -1})) * 0.25f,
          gather({0, -1, 0})};
}

}  // namespace gh
