// What a renderer backend does with the frame descriptions: the GL backend draws them,
// the null backend (headless runs and tests) only answers with black pictures.
#pragma once

#include <glm/glm.hpp>
#include <span>
#include <string_view>

#include "platform/render/Image.h"
#include "platform/render/RenderView.h"

namespace gh {

class RenderTexture;

class RenderBackend {
 public:
  RenderBackend() = default;
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;
  virtual ~RenderBackend() = default;

  virtual std::string_view Name() const = 0;
  // False when the backend draws nothing (headless): the renderer then skips describing
  // views and collecting the UI, which keeps fast headless runs fast.
  virtual bool WantsViews() const { return true; }
  // Pixels of the screen (the window's drawable); zero while minimised.
  virtual glm::ivec2 ScreenSize() const = 0;

  // A frame drawn into `capture` (an off-screen picture), or the screen when null.
  virtual void BeginFrame(const RenderTexture* capture) = 0;
  virtual void DrawView(const RenderView& view) = 0;
  // Screen-space UI over everything, in order.
  virtual void DrawOverlay(std::span<const OverlayQuad> quads) = 0;
  // Pixels of a camera target, or of the frame's own target when null.
  virtual Image ReadPixels(const RenderTexture* target) = 0;
  virtual void EndFrame() = 0;
  // Shows the finished screen frame (swap, frame-rate cap).
  virtual void Present(int targetFrameRate, bool vsync) = 0;

  // Counted since the last BeginFrame.
  virtual RenderStats Stats() const = 0;
};

}  // namespace gh
