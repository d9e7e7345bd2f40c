// The headless backend: draws nothing, so tests and the automation driver run without a
// display; off-screen pictures come back black at the requested size.
#pragma once

#include "platform/render/RenderBackend.h"

namespace gh {

class NullRenderBackend : public RenderBackend {
 public:
  explicit NullRenderBackend(glm::ivec2 screenSize = {1280, 720}) : screen_(screenSize) {}

  std::string_view Name() const override { return "null"; }
  bool WantsViews() const override { return false; }
  glm::ivec2 ScreenSize() const override { return screen_; }
  void SetScreenSize(glm::ivec2 size) { screen_ = size; }

  void BeginFrame(const RenderTexture* capture) override;
  void DrawView(const RenderView& view) override;
  void DrawOverlay(std::span<const OverlayQuad> quads) override;
  Image ReadPixels(const RenderTexture* target) override;
  void EndFrame() override {}
  void Present(int targetFrameRate, bool vsync) override {}
  RenderStats Stats() const override { return stats_; }

 private:
  glm::ivec2 screen_;
  const RenderTexture* capture_ = nullptr;
  RenderStats stats_;
};

}  // namespace gh
