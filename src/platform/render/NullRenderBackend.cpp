/*
 * Stands in for drawing by counting what it is handed and returning blank pictures of the right
 * size. BeginFrame stores the capture pointer without owning it, and ReadPixels takes its size
 * from there when no target is given.
 */
#include "platform/render/NullRenderBackend.h"

#include "platform/render/RenderTexture.h"

namespace gh {

void NullRenderBackend::BeginFrame(const RenderTexture* capture) {
  capture_ = capture;
  stats_ = {};
}

void NullRenderBackend::DrawView(const RenderView& view) {
  stats_.instances += static_cast<int>(view.opaque.size() + view.transparent.size());
}

void NullRenderBackend::DrawOverlay(std::span<const OverlayQuad> quads) {
  stats_.uiQuads += static_cast<int>(quads.size());
}

// The size comes from the given target, else from the current capture, else from the screen.
Image NullRenderBackend::ReadPixels(const RenderTexture* target) {
  if (!target) target = capture_;
  if (target) return Image(target->Width(), target->Height());
  return Image(screen_.x, screen_.y);
}

}  // namespace gh
