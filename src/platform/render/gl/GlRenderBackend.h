// The OpenGL 3.3 core / ES 3.0 backend: metallic-roughness lighting with one sun (and its
// shadow map), ambient and reflections from a baked sky cube, up to eight point/spot
// lights, the sky, fog, instanced batches of opaque meshes, sorted transparency,
// particle billboards and the UI. Draws into the window or off-screen targets.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlEnvironment.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlOverlay.h"
#include "platform/render/gl/GlParticles.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlShadowMap.h"
#include "platform/render/gl/GlSurfacePrograms.h"
#include "platform/render/gl/GlTargetCache.h"
#include "platform/render/gl/GlTextureCache.h"

namespace gh {

class Texture;
class Window;

class GlRenderBackend : public RenderBackend {
 public:
  // Uses the window's GL context (current from here on). Compiles every shader: one that
  // fails ends the process with the compiler's message.
  explicit GlRenderBackend(Window& window);
  ~GlRenderBackend() override;

  std::string_view Name() const override { return "gl"; }
  glm::ivec2 ScreenSize() const override;
  void BeginFrame(const RenderTexture* capture) override;
  void DrawView(const RenderView& view) override;
  void DrawOverlay(std::span<const OverlayQuad> quads) override;
  Image ReadPixels(const RenderTexture* target) override;
  void EndFrame() override;
  void Present(int targetFrameRate, bool vsync) override;
  RenderStats Stats() const override { return stats_; }

  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  const std::string& DeviceName() const { return device_; }
  int EnvironmentBakes() const { return environment_.BakeCount(); }

  // Where a frame goes, for benchmarks. With profiling on, every pass ends with glFinish
  // (so the software rasteriser's work lands in its own pass) and desktop GL counts the
  // samples each pass shaded. Costs add up over frames until ResetPassCosts.
  enum Pass {
    kShadowPass,
    kOpaquePass,
    kSkyPass,
    kTransparentPass,
    kParticlePass,
    kUiPass,
    kPassCount
  };
  struct PassCost {
    double ms = 0.0;
    std::uint64_t samples = 0;
  };
  void SetProfiling(bool on);
  void ResetPassCosts() { passCosts_ = {}; }
  const std::array<PassCost, kPassCount>& PassCosts() const { return passCosts_; }

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 colour;
    glm::vec4 params;  // metallic, glossiness, receives shadows
    glm::vec4 emission;
  };
  struct Batch {
    const DrawItem* first;  // mesh, submesh and material of the whole batch
    bool mirrored;
    std::size_t start;  // into instances_
    std::size_t count;
    bool shadowed = true;      // some instance receives shadows within the shadow distance
    std::uint32_t lights = 0;  // the view's point and spot lights reaching it, one bit each
  };
  // What every surface program of one view is given.
  struct SurfaceView {
    std::uint64_t stamp = 0;
    SurfaceVariant variant;  // unlit and textured left to each material
    glm::mat4 viewProj{1.f};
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
  struct FrameTarget {
    GLuint fbo = 0;
    glm::ivec2 size{0};
  };

  // shadowCasters: only items that cast shadows and, with `casterSpace` (the shadow map's
  // light matrix), only those whose bounds reach the map and start within
  // `casterDistance` of the eye.
  void BuildBatches(const std::vector<DrawItem>& items, bool merge, bool shadowCasters,
                    const glm::mat4* casterSpace = nullptr, float casterDistance = 0.f);
  void UploadInstances();
  void BindInstances(std::size_t start);
  void DrawBatches(bool depthOnly);
  void DrawShadowMap(const RenderView& view);
  void DrawShadowMapPass(const RenderView& view);
  // Works out a view's surface uniforms; UseSurface makes the program for a material
  // current and gives it those uniforms the first time the view uses it.
  void SetSurfaceUniforms(const RenderView& view);
  void UseSurface(const Material& material, const Batch& batch);
  // The point and spot lights of the view that reach an item's bounds, one bit each.
  std::uint32_t LightsReaching(const DrawItem& item) const;
  void SetViewUniforms();
  void SetLightUniforms(std::uint32_t mask, int slots);
  void DrawSky(const RenderView& view);
  void DrawParticles(const RenderView& view);
  FrameTarget TargetOf(const RenderTexture* target);
  // The target a view into the frame draws its scene into: the frame itself, or at a
  // render scale below 1 a smaller one that ResolveScene scales up into the frame.
  FrameTarget SceneTarget(float scale);
  void ResolveScene();
  void BeginPass(Pass pass);
  void EndPass();

  Window& window_;
  bool gles_;
  std::string device_;
  std::uint64_t frame_ = 0;
  GlSurfacePrograms surfaces_;
  SurfaceView surfaceView_;
  GlProgram depth_;
  GlProgram sky_;
  GlProgram panoramaSky_;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GlTargetCache targets_;
  GlEnvironment environment_;
  GlShadowMap shadowMap_;
  std::unique_ptr<GlOverlay> overlay_;
  std::unique_ptr<GlParticles> particles_;
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  FrameTarget frameTarget_;
  const RenderTexture* capture_ = nullptr;
  glm::mat4 shadowMatrix_{1.f};
  bool shadowsDrawn_ = false;
  bool reportedError_ = false;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  RenderStats stats_;
  GLuint sceneFbo_ = 0;
  GLuint sceneColour_ = 0;
  GLuint sceneDepth_ = 0;
  glm::ivec2 sceneSize_{0};
  bool scenePending_ = false;  // drawn at a lower scale this frame, not yet in the frame
  bool profiling_ = false;
  GLuint samplesQuery_ = 0;
  Pass pass_ = kPassCount;
  std::chrono::steady_clock::time_point passStart_;
  std::array<PassCost, kPassCount> passCosts_{};
};

}  // namespace gh
