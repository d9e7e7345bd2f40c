// Lays the driving screen out for the window it is on: the HUD (score, lives badge, pause,
// respawn, horn, speedometer, near-miss pop-ups) around the touch controls, all inside the
// safe area; the pause menu, results panel and loading screen as 1920x1080 designs scaled
// to fit the safe area. While paused or showing results the HUD and the touch controls
// are hidden, so nothing of the run draws over the menus.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace gh {

class CanvasGroup;
class GameCanvas;
class VehicleMobileButtons;

// The HUD's rectangles in canvas units (origin bottom-left).
struct DrivingHudRects {
  Rect score, lives, pause, respawn, horn, speedometer, leftPopUp, rightPopUp;
  float speedometerScale = 1.f;  // of its 420 x 210 design
};

struct DrivingHudLayout {
  static constexpr glm::vec2 kSpeedometer{420.f, 210.f};
  static constexpr glm::vec2 kDesign{1920.f, 1080.f};
  // `touch`: the touch controls are on screen (their rectangles come from
  // MobileControlsLayout for the same canvas and safe area).
  static DrivingHudRects Compute(glm::vec2 canvas, Rect safe, bool touch);
  // Where a 1920x1080 design goes inside the safe area: its centre and uniform scale.
  static glm::vec3 FitDesign(Rect safe);
};

class DrivingScreenLayout : public Component {
  GH_COMPONENT(DrivingScreenLayout)
 public:
  // --- scene references
  Ref<GameCanvas> Canvas;
  Ref<VehicleMobileButtons> MobileButtons;
  Ref<Object> ScorePanel, FreeDrivePanel, Lives, PauseButton, RespawnButton, HornButton,
      Speedometer, LeftPopUp, RightPopUp;
  Ref<Object> PauseFrame, ResultsFrame, LoadingFrame, NoCarFrame;  // 1920 x 1080 designs
  Ref<CanvasGroup> HudGroup;

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  void LayOut(glm::vec2 canvas, Rect safe, bool touch);

  glm::vec2 canvas_{-1.f};
  Rect safe_;
  int touch_ = -1;
};

}  // namespace gh
