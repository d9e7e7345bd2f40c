/*
 * Takes a picture in two stages. TakeScreenshot points the camera at an off-screen texture and
 * raises a flag; the camera's afterRender event then reaches AfterRender, which reads the pixels,
 * writes the PNG and gives the camera back to the screen. Awake must have found a camera on the
 * same object, or requests are dropped.
 */
#include "session/ScreenshotHandler.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace gh {

ScreenshotHandler* ScreenshotHandler::instance(const Engine& engine) {
  return engine.Instance<ScreenshotHandler>();
}

void ScreenshotHandler::Awake() {
  GetEngine().SetInstance(this);
  myCamera = GetComponent<Camera>();
  if (Camera* camera = myCamera.Get())
    listener_ = camera->afterRender.AddListener([this](Camera& c) { AfterRender(c); });
}

void ScreenshotHandler::OnDestroy() {
  // The listener captures a bare this pointer, so it must be gone before the handler is; a camera
  // destroyed earlier leaves nothing to unhook.
  if (Camera* camera = myCamera.Get(); camera && listener_)
    camera->afterRender.RemoveListener(*listener_);
}

void ScreenshotHandler::TakeScreenshot_Static(const Engine& engine, int width, int height) {
  if (ScreenshotHandler* handler = instance(engine)) handler->TakeScreenshot(width, height);
}

void ScreenshotHandler::TakeScreenshot(int width, int height) {
  Camera* camera = myCamera.Get();
  // Sides of 1 to 8192 pixels are accepted; 0 or 8193 is dropped without a log line.
  if (!camera || width <= 0 || height <= 0 || width > 8192 || height > 8192) return;
  camera->SetTargetTexture(std::make_shared<RenderTexture>(width, height, 16));
  takeScreenshotOnNextFrame = true;
}

std::optional<std::filesystem::path> ScreenshotHandler::PicturePath() const {
  const SecureFilePrefs* store = GetEngine().Find<SecureFilePrefs>();
  if (!store || !store->IsPersistent()) return std::nullopt;
  return store->BackupPath().parent_path() / kFileName;
}

void ScreenshotHandler::AfterRender(Camera& camera) {
  if (!takeScreenshotOnNextFrame) return;
  // Lowered first, so one request yields one picture and later frames return at once.
  takeScreenshotOnNextFrame = false;
  const std::shared_ptr<RenderTexture> target = camera.TargetTexture();
  if (target) {
    const Image picture = GetEngine().Require<Renderer>().ReadPixels(*target);
    if (const auto path = PicturePath()) {
      if (WritePng(path->string(), picture)) {
        ++saved_;
        Log::Info("Saved CameraScreenshot.png");
      }
    } else {
      Log::Warning("ScreenshotHandler: no data folder; the picture is not saved");
    }
  }
  // Without this the camera would keep drawing into the texture.
  camera.SetTargetTexture(nullptr);  // back to the screen, saved or not
}

}  // namespace gh
