// The rendering service: every frame it describes what each enabled camera sees (by
// camera depth) and hands that to its backend, then the UI over it; it also renders
// off-screen pictures on demand. Headless (null backend) until the app sets a GL one.
//
//   engine.Require<Renderer>().SetBackend(std::make_unique<GlRenderBackend>(window));
//   Image shot = engine.Require<Renderer>().RenderFrameToImage(1280, 720);
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"
#include "platform/render/Image.h"
#include "platform/render/RenderBackend.h"

namespace gh {

class Camera;
class Engine;
class RenderTexture;
class Scene;

// The UI of a frame: screen-space quads (pixels) and world-space quads (world units).
struct OverlayFrame {
  std::vector<OverlayQuad> screen;
  std::vector<OverlayQuad> world;
  std::vector<std::shared_ptr<const void>> keepAlive;  // textures the quads point at
};
using OverlaySource = std::function<void(OverlayFrame& out, glm::ivec2 screenSize)>;

class Renderer : public EngineService {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // --- backend (owned). Setting one replaces the previous backend.
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& Backend() { return *backend_; }
  bool Headless() const;
  glm::ivec2 ScreenSize() const { return backend_->ScreenSize(); }

  // --- the UI drawn over each frame (the UI module's draw list by default when linked)
  void SetOverlaySource(OverlaySource source) { overlay_ = std::move(source); }

  // --- off-screen pictures (RGBA8, top row first); black on the null backend.
  // What `camera` (null: the main camera) sees, `width` x `height`.
  Image RenderToImage(Camera* camera, int width, int height);
  // The whole frame as the screen shows it: every camera and the UI.
  Image RenderFrameToImage(int width, int height);
  // The pixels a camera drew into its target texture.
  Image ReadPixels(const RenderTexture& target);

  // --- drawing switch: a minimised window draws nothing while the game runs on
  void SetDrawingPaused(bool paused) { drawingPaused_ = paused; }
  bool DrawingPaused() const { return drawingPaused_; }

  const RenderStats& LastFrameStats() const { return stats_; }

  // --- the cameras it draws (Camera's OnEnable / OnDisable keep this list)
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  // Those told to be on, in that order (some may have gone since).
  const std::vector<Ref<Camera>>& KnownCameras() const { return cameras_; }

  // Describes what `camera` sees on a target of `targetSize` pixels (the backend's input).
  RenderView DescribeView(const Camera& camera, glm::ivec2 targetSize) const;

  // --- frame hooks
  void Render() override;
  void EndFrame() override;

 private:
  std::vector<Camera*> EnabledCameras() const;
  // A real frame draws camera targets too and raises the after-render callbacks.
  void DrawCameras(const std::vector<Camera*>& cameras, glm::ivec2 frameSize, bool realFrame);
  void DrawFrame(const RenderTexture* capture, glm::ivec2 size, bool realFrame);
  OverlayFrame CollectOverlay(glm::ivec2 size) const;

  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  OverlaySource overlay_;
  RenderStats stats_;
  bool drawingPaused_ = false;
  bool presentPending_ = false;
  int views_ = 0;                     // cameras drawn in the last frame
  std::vector<Ref<Camera>> cameras_;  // enabled, in the order they were enabled
  mutable OverlayFrame overlayCache_;
};

}  // namespace gh
