// What lights a view's surfaces: works out the view's sun, ambient, reflection, fog and
// point/spot light uniforms once, and hands each batch the surface program variant that
// does only the work that can change its pixels.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/render/RenderView.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlSurfacePrograms.h"

namespace gh {

class GlEnvironment;
class GlProgram;
class GlShadowPass;
class Material;

class GlSceneLighting {
 public:
  explicit GlSceneLighting(bool gles);

  // Compiles the fullest variant now, so a shader that cannot compile stops the game at once.
  void CompileFullest();
  // Works out a view's surface uniforms and binds its reflection cube and shadow map.
  void SetView(const RenderView& view, GlEnvironment& environment, const GlShadowPass& shadows,
               std::uint64_t frame);
  // How far from the eye the view's shadows reach (0 without a shadow map this view).
  float ShadowDistance() const { return view_.shadowDistance; }
  // The point and spot lights of the view that reach an item's bounds, one bit each.
  std::uint32_t LightsReaching(const DrawItem& item) const;
  // Makes the program for a material current, giving it the view's uniforms the first time
  // the view uses it. `shadowed` and `lights` say what reaches the batch drawn.
  GlProgram& Use(const Material& material, bool shadowed, std::uint32_t lights);
  // The shaders' code for an environment's fog: 0 off, 1 linear, 2 exponential, 3 squared.
  static float FogModeCode(const Environment& env);

 private:
  // What every surface program of one view is given.
  struct SurfaceView {
    std::uint64_t stamp = 0;
    SurfaceVariant variant;  // unlit and textured left to each material
    glm::mat4 viewProj{1.f};
    glm::mat4 shadowMatrix{1.f};
    glm::vec3 eye{0.f}, sunDir{0.f, -1.f, 0.f}, sunColour{0.f};
    glm::vec2 shadowTexel{1.f};
    std::array<glm::vec3, 3> ambient{};     // up, horizon, down
    std::array<glm::vec3, 3> reflect{};     // the same of the reflection source
    std::array<glm::vec3, 3> reflectSky{};  // its gradient: top, horizon, ground
    float envIntensity = 1.f;
    float envMaxLod = 0.f;
    float shadowDistance = 0.f;
    glm::vec4 fog{0.f};
    glm::vec3 fogColourLinear{0.f};
    int lightCount = 0;
    std::array<glm::vec4, GlShaders::kMaxLights> lightPos{}, lightColour{}, lightDir{};
    std::array<float, GlShaders::kMaxLights> lightInner{};
  };

  void SetViewUniforms();
  void SetLightUniforms(std::uint32_t mask, int slots);

  GlSurfacePrograms surfaces_;
  SurfaceView view_;
};

}  // namespace gh
