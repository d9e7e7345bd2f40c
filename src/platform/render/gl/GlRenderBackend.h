// The OpenGL 3.3 core / ES 3.0 backend: metallic-roughness lighting with one sun (and its
// shadow map), ambient and reflections from a baked sky cube, up to eight point/spot
// lights, the sky, fog, instanced batches of opaque meshes, sorted transparency,
// particle billboards and the UI. Draws into the window or off-screen targets. Each pass
// is a class of its own; this one owns them, the caches and the frame, and runs them in order.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlBatches.h"
#include "platform/render/gl/GlEnvironment.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlOverlay.h"
#include "platform/render/gl/GlParticles.h"
#include "platform/render/gl/GlSceneLighting.h"
#include "platform/render/gl/GlSceneTarget.h"
#include "platform/render/gl/GlShadowPass.h"
#include "platform/render/gl/GlSky.h"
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
  GlFrameTarget TargetOf(const RenderTexture* target);
  void DrawShadowMap(const RenderView& view);
  void DrawParticles(const RenderView& view);
  void BeginPass(Pass pass);
  void EndPass();

  Window& window_;
  bool gles_;
  std::string device_;
  std::uint64_t frame_ = 0;
  GlSceneLighting lighting_;
  GlShadowPass shadows_;
  GlSky sky_;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GlTargetCache targets_;
  GlEnvironment environment_;
  std::unique_ptr<GlOverlay> overlay_;
  std::unique_ptr<GlParticles> particles_;
  GlBatches batches_;
  GlSceneTarget scene_;
  GlFrameTarget frameTarget_;
  const RenderTexture* capture_ = nullptr;
  bool reportedError_ = false;
  RenderStats stats_;
  bool profiling_ = false;
  GLuint samplesQuery_ = 0;
  Pass pass_ = kPassCount;
  std::chrono::steady_clock::time_point passStart_;
  std::array<PassCost, kPassCount> passCosts_{};
};

}  // namespace gh
