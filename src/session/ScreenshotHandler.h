// Renders its camera's next frame into an off-screen picture and saves it as
// "CameraScreeshot.png" in the app's data folder (the folder of the player's stores).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Component.h"

namespace gh {

class Camera;

class ScreenshotHandler : public Component {
  GH_COMPONENT(ScreenshotHandler)
 public:
  static constexpr std::string_view kFileName = "CameraScreeshot.png";

  // The one handler: the last created, empty once destroyed.
  static ScreenshotHandler* instance(const Engine& engine);
  Ref<Camera> myCamera;
  bool takeScreenshotOnNextFrame = false;

  static void TakeScreenshot_Static(const Engine& engine, int width, int height);
  void TakeScreenshot(int width, int height);
  // Where the picture goes; none when the stores live in memory only.
  std::optional<std::filesystem::path> PicturePath() const;
  int SavedCount() const { return saved_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void AfterRender(Camera& camera);
  std::optional<std::uint64_t> listener_;
  int saved_ = 0;
};

}  // namespace gh
