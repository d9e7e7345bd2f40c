#include "platform/render/gl/GlSceneLighting.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>

#include "platform/render/Material.h"
#include "platform/render/SkyModel.h"
#include "platform/render/gl/GlEnvironment.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShadowPass.h"

namespace gh {

namespace {

// Whether a light (position and range; for a spot its direction and cos of the outer
// angle) can add to any point of a sphere: its range reaches the sphere and, for a spot,
// so does its cone. Outside both the shader's attenuation is exactly zero.
bool LightReaches(const glm::vec4& light, bool spot, const glm::vec4& dir, glm::vec3 centre,
                  float radius) {
  const glm::vec3 v = centre - glm::vec3(light);
  const float d = glm::length(v);
  if (d >= light.w + radius) return false;
  if (!spot || d <= radius) return true;
  const float cosOuter = glm::clamp(dir.w, -1.f, 1.f);
  const float beyond =
      std::acos(glm::clamp(glm::dot(v / d, glm::vec3(dir)), -1.f, 1.f)) - std::acos(cosOuter);
  if (beyond <= 0.f) return true;
  // The sphere's centre lies outside the cone: its distance to the cone's side.
  return beyond >= glm::half_pi<float>() ? false : d * std::sin(beyond) < radius;
}

// A batch's light loop is exactly as long as its lights: with the ground in pieces most
// batches take 3 to 6, and a slot of a black light costs as much as a real one.
int LightSlots(int lights) {
  return std::min(lights, GlShaders::kMaxLights);
}

}  // namespace

GlSceneLighting::GlSceneLighting(bool gles) : surfaces_(gles) {}

void GlSceneLighting::CompileFullest() {
  surfaces_.Use(
      {.textured = true, .shadows = true, .localLights = GlShaders::kMaxLights, .fogMode = 3}, 0);
}

float GlSceneLighting::FogModeCode(const Environment& env) {
  if (!env.fog) return 0.f;
  switch (env.fogMode) {
    case FogMode::Linear:
      return 1.f;
    case FogMode::Exponential:
      return 2.f;
    case FogMode::ExponentialSquared:
      return 3.f;
  }
  return 0.f;
}

void GlSceneLighting::SetView(const RenderView& view, GlEnvironment& environment,
                              const GlShadowPass& shadows, std::uint64_t frame) {
  const Environment& env = view.environment;
  const std::optional<glm::vec3> sunDir =
      view.sun ? std::optional(view.sun->direction) : std::nullopt;
  const glm::vec3 sunColour = view.sun ? view.sun->colour : glm::vec3(0.f);
  const GlEnvironmentMap& skyMap = environment.Get(*env.sky, sunDir, sunColour, frame);
  const GlEnvironmentMap& reflection =
      env.reflection && env.reflection != env.sky
          ? environment.Get(*env.reflection, sunDir, sunColour, frame)
          : skyMap;
  SurfaceView& u = view_;
  ++u.stamp;
  u.viewProj = view.projection * view.view;
  u.shadowMatrix = shadows.Matrix();
  u.eye = view.eye;
  u.sunDir = view.sun ? glm::normalize(view.sun->direction) : glm::vec3(0, -1, 0);
  u.sunColour = sunColour;
  u.shadowTexel = glm::vec2(1.f / static_cast<float>(std::max(shadows.Map().Size(), 1)));
  AmbientColours ambient = skyMap.ambient;
  if (env.ambientMode == AmbientMode::Flat) {
    const glm::vec3 flat = SrgbToLinear(glm::vec3(env.ambientFlat));
    ambient = {flat, flat, flat};
  }
  u.ambient = {ambient.up * env.ambientIntensity, ambient.horizon * env.ambientIntensity,
               ambient.down * env.ambientIntensity};
  u.reflect = {reflection.ambient.up, reflection.ambient.horizon, reflection.ambient.down};
  const SkyParams reflected =
      SkyParams::From(env.reflection ? *env.reflection : *env.sky, sunDir, sunColour);
  u.reflectSky = reflected.panorama ? u.reflect
                                    : std::array{reflected.top * reflected.exposure,
                                                 reflected.horizon * reflected.exposure,
                                                 reflected.ground * reflected.exposure};
  u.envIntensity = env.reflectionIntensity;
  u.envMaxLod = static_cast<float>(reflection.mipLevels - 1);
  u.shadowDistance = shadows.Drawn() ? view.shadows.distance : 0.f;
  u.fog = glm::vec4(FogModeCode(env), env.fogDensity, env.fogStart, env.fogEnd);
  u.fogColourLinear = SrgbToLinear(glm::vec3(env.fogColour));

  u.lightCount = std::min(static_cast<int>(view.lights.size()), GlShaders::kMaxLights);
  u.lightPos.fill(glm::vec4(0.f));
  u.lightColour.fill(glm::vec4(0.f));
  u.lightDir.fill(glm::vec4(0.f));
  u.lightInner.fill(1.f);
  for (int i = 0; i < u.lightCount; ++i) {
    const LightItem& l = view.lights[static_cast<std::size_t>(i)];
    const auto k = static_cast<std::size_t>(i);
    u.lightPos[k] = glm::vec4(l.position, l.range);
    u.lightColour[k] = glm::vec4(l.colour, l.type == LightType::Spot ? 1.f : 0.f);
    u.lightDir[k] = glm::vec4(glm::normalize(l.direction), l.cosOuter);
    u.lightInner[k] = l.cosInner;
  }
  u.variant = {.shadows = shadows.Drawn(),
               .localLights = u.lightCount,
               .simple = view.simpleShading,
               .fogMode = static_cast<int>(u.fog.x)};

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, reflection.cube);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadows.Map().Texture());
  glActiveTexture(GL_TEXTURE0);
}

std::uint32_t GlSceneLighting::LightsReaching(const DrawItem& item) const {
  const SurfaceView& u = view_;
  std::uint32_t mask = 0;
  // Unlit surfaces take no lights: their batches split by none and upload none.
  if (item.material->Shader() == ShaderKind::Unlit) return mask;
  for (int i = 0; i < u.lightCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool spot = u.lightColour[k].w > 0.5f;
    if (LightReaches(u.lightPos[k], spot, u.lightDir[k], item.centre, item.radius)) mask |= 1u << i;
  }
  return mask;
}

GlProgram& GlSceneLighting::Use(const Material& material, bool shadowed, std::uint32_t lights) {
  SurfaceVariant variant = view_.variant;
  variant.unlit = material.Shader() == ShaderKind::Unlit;
  variant.textured = material.MainTexture() != nullptr;
  // Work that cannot change a batch's pixels is left out of its program.
  variant.shadows = variant.shadows && shadowed;
  variant.localLights = LightSlots(std::popcount(lights));
  if (surfaces_.Use(variant, view_.stamp)) SetViewUniforms();
  if (variant.localLights > 0 && surfaces_.GiveLights(lights))
    SetLightUniforms(lights, variant.localLights);
  return surfaces_.Current();
}

void GlSceneLighting::SetViewUniforms() {
  const SurfaceView& u = view_;
  GlProgram& p = surfaces_.Current();
  p.Set("uViewProj", u.viewProj);
  p.Set("uEye", u.eye);
  p.Set("uSunDir", u.sunDir);
  p.Set("uSunColour", u.sunColour);
  p.Set("uShadowMatrix", u.shadowMatrix);
  p.Set("uShadowTexel", u.shadowTexel);
  p.Set("uAmbientUp", u.ambient[0]);
  p.Set("uAmbientHorizon", u.ambient[1]);
  p.Set("uAmbientDown", u.ambient[2]);
  p.Set("uReflectUp", u.reflect[0]);
  p.Set("uReflectHorizon", u.reflect[1]);
  p.Set("uReflectDown", u.reflect[2]);
  p.Set("uReflectTop", u.reflectSky[0]);
  p.Set("uReflectMiddle", u.reflectSky[1]);
  p.Set("uReflectBottom", u.reflectSky[2]);
  p.Set("uEnvIntensity", u.envIntensity);
  p.Set("uEnvMaxLod", u.envMaxLod);
  p.Set("uFog", u.fog);
  p.Set("uFogColourLinear", u.fogColourLinear);
}

// The program's light slots get the lights in `mask`, packed from the first slot.
void GlSceneLighting::SetLightUniforms(std::uint32_t mask, int slots) {
  const SurfaceView& u = view_;
  // Slots beyond the lights hold a black light too far away to reach anything.
  std::array<glm::vec4, GlShaders::kMaxLights> pos, colour{}, dir{};
  pos.fill(glm::vec4(1e6f, 1e6f, 1e6f, 1.f));
  std::array<float, GlShaders::kMaxLights> inner{};
  int n = 0;
  for (int i = 0; i < u.lightCount; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    const auto from = static_cast<std::size_t>(i), to = static_cast<std::size_t>(n++);
    pos[to] = u.lightPos[from];
    colour[to] = u.lightColour[from];
    dir[to] = u.lightDir[from];
    inner[to] = u.lightInner[from];
  }
  GlProgram& p = surfaces_.Current();
  glUniform4fv(p.Location("uLightPos"), slots, glm::value_ptr(pos[0]));
  glUniform4fv(p.Location("uLightColour"), slots, glm::value_ptr(colour[0]));
  glUniform4fv(p.Location("uLightDir"), slots, glm::value_ptr(dir[0]));
  glUniform1fv(p.Location("uLightInner"), slots, inner.data());
}
}  // namespace gh
