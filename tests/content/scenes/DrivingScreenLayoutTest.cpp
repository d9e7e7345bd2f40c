/*
 * Lays out the driving scene for each pairing of screen and steering method, then measures the
 * rectangles the UI really produces. The fixture loads the scene once per test, and Show changes
 * screen size, insets and controller on that live scene. A second test pauses the game and
 * inspects the draw list, because HUD elements may still be listed while invisible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "profile/PlayerWallet.h"
#include "session/GameCanvas.h"
#include "support/HeadlessGame.h"

namespace gh {
namespace {

// Sizes and insets are in pixels. The insets are kept per corner: insetMin takes from the left and
// the low y edge, insetMax from the right and the high y edge.
struct Screen {
  const char* name;
  glm::vec2 size;
  glm::vec2 insetMin, insetMax;  // the device's safe-area insets
};

// 16:9, 19.5:9 (notched: both ends and the home bar) and 4:3, full and smaller sizes.
const Screen kScreens[] = {
    {"1920x1080", {1920.f, 1080.f}, {0.f, 0.f}, {0.f, 0.f}},
    {"1280x720", {1280.f, 720.f}, {0.f, 0.f}, {0.f, 0.f}},
    {"960x540", {960.f, 540.f}, {0.f, 0.f}, {0.f, 0.f}},
    {"2340x1080", {2340.f, 1080.f}, {117.f, 49.f}, {117.f, 0.f}},
    {"1170x540", {1170.f, 540.f}, {59.f, 24.f}, {59.f, 0.f}},
    {"2048x1536", {2048.f, 1536.f}, {0.f, 31.f}, {0.f, 0.f}},
    {"1024x768", {1024.f, 768.f}, {0.f, 15.f}, {0.f, 0.f}},
};

const MobileController kControllers[] = {MobileController::TouchScreen,
                                         MobileController::SteeringWheel, MobileController::Gyro,
                                         MobileController::Joystick};

// What must not touch: every touch control and every HUD element a player reads or presses.
const char* const kControls[] = {
    "MobileControls/Left",      "MobileControls/Right", "MobileControls/SteeringWheel",
    "MobileControls/Joystick",  "MobileControls/Gas",   "MobileControls/Brake",
    "MobileControls/Handbrake", "MobileControls/Boost", "MobileControls/Camera"};
const char* const kHud[] = {"Hud/ScorePanel",    "Hud/UnlimitedLives", "Hud/PauseButton",
                            "Hud/RespawnButton", "Hud/HornButton",     "Hud/Speedometer",
                            "Hud/LeftCounterGO", "Hud/RightCounterGO"};

// Overlap needs both width and height, so being clear on one axis is enough. Two controls sharing
// an edge, say one ending at x = 100 and the next starting there, intersect with width 0 and count
// as apart.
bool Apart(const Rect& a, const Rect& b) {
  const Rect i = a.Intersect(b);
  return i.Width() < 0.5f || i.Height() < 0.5f;
}

// To a rounding of the pixel.
bool Inside(const Rect& r, const Rect& safe) {
  // Half a pixel of slack on each side absorbs rounding when layout units are scaled to the
  // screen.
  return r.min.x >= safe.min.x - 0.5f && r.min.y >= safe.min.y - 0.5f &&
         r.max.x <= safe.max.x + 0.5f && r.max.y <= safe.max.y + 0.5f;
}

class DrivingScreenLayoutTest : public ::testing::Test {
 protected:
  // The phone platform is set before the content is registered and the scene loaded, and the input
  // mode before loading too, so the scene is built with touch controls already chosen.
  void SetUp() override {
    Log::SetEcho(false);
    PlayerWallet::ResetToProcessStart();
    engine_.SetPlatform(RuntimePlatform::Phone);
    RegisterContent(engine_);
    engine_.Require<VehicleControllerSettings>().SetInputMode(InputMode::Mobile);
    engine_.LoadScene("Day_Classic");
    engine_.Frame(1.0 / 60.0);
  }
  void TearDown() override { Log::SetEcho(true); }
  // Callers read rectangles only after the two frames here, since the new size, insets and
  // controller take effect through the engine's update and not in the setters.
  void Show(const Screen& screen, MobileController controller) {
    UISystem& ui = engine_.Require<UISystem>();
    ui.SetScreenSize(screen.size);
    ui.SetSafeInsets(screen.insetMin, screen.insetMax);
    engine_.Require<VehicleControllerSettings>().SetMobileController(controller);
    engine_.Frame(1.0 / 60.0);
    engine_.Frame(1.0 / 60.0);
  }
  Object* Find(const char* path) { return engine_.ActiveScene()->Find(path); }

  test::HeadlessGameEngine engine_;
};

TEST_F(DrivingScreenLayoutTest, ControlsAndHudNeverOverlapAndStayInsideTheSafeArea) {
  for (const Screen& screen : kScreens) {
    for (MobileController controller : kControllers) {
      Show(screen, controller);
      const Rect safe = engine_.Require<UISystem>().SafeArea();
      struct Shown {
        std::string name;
        Rect rect;
      };
      std::vector<Shown> shown;
      int controls = 0;
      for (const char* path : kControls) {
        Object* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        // Controls of the other steering methods are hidden and skipped. The count below keeps
        // this from passing silently when a needed control is missing.
        if (!o->ActiveInHierarchy()) continue;
        const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        const std::string at = std::string(screen.name) + " " + path;
        // Inside the safe area and big enough for a thumb.
        EXPECT_TRUE(Inside(r, safe)) << at;
        // The limit follows the screen's height: 129.6 pixels at 1080 and 64.8 at 540. It applies
        // to the shorter side, so a long thin control does not pass.
        const float thumb = 0.12f * screen.size.y;  // about 8 mm on a phone
        EXPECT_GE(std::min(r.Width(), r.Height()), thumb) << at;
        shown.push_back({path, r});
        ++controls;
      }
      // Out of nine paths, five controls are common to all methods. Touch adds left and right (7),
      // the wheel and the joystick add one each (6), and gyro adds none (5).
      const int expected = controller == MobileController::TouchScreen ? 7
                           : controller == MobileController::Gyro      ? 5
                                                                       : 6;
      EXPECT_EQ(controls, expected) << screen.name;
      for (const char* path : kHud) {
        Object* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(Inside(r, safe)) << screen.name << " " << path << " leaves the safe area";
        shown.push_back({path, r});
      }
      // Starting j after i compares each pair once and never an element with itself. With touch
      // steering, 7 controls and 8 HUD elements give 105 pairs.
      for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_TRUE(Apart(shown[i].rect, shown[j].rect))
              << screen.name << ": " << shown[i].name << " overlaps " << shown[j].name;
    }
  }
}

TEST_F(DrivingScreenLayoutTest, PausingHidesTheControlsAndTheHud) {
  // Entry 3 is the notched 2340x1080 screen.
  Show(kScreens[3], MobileController::SteeringWheel);
  Object* controls = engine_.ActiveScene()->Find("MobileControls");
  ASSERT_TRUE(controls && controls->ActiveInHierarchy());
  GameCanvas* canvas = engine_.ActiveScene()->FindObjectOfType<GameCanvas>();
  ASSERT_NE(canvas, nullptr);
  canvas->OnPause();
  engine_.Frame(1.0 / 60.0);
  EXPECT_FALSE(controls->ActiveInHierarchy());
  // Nothing of the HUD draws or takes a press over the pause menu.
  for (const UIDrawItem& item : engine_.Require<UISystem>().CollectDrawList()) {
    // A draw item may be a label or icon deep inside a panel, so its parents are climbed to learn
    // whether it belongs to the HUD. Items outside it, such as the pause menu's own, are left
    // unchecked.
    for (const Object* o = item.object; o; o = o->Parent()) {
      if (o->Name() != "Hud") continue;
      EXPECT_LE(item.color.a, 0.f) << item.object->Name();
      EXPECT_FALSE(item.raycastable) << item.object->Name();
    }
  }
  // Resuming must bring the controls back, so a pause that hid them for good would fail.
  canvas->OnResume();
  engine_.Frame(1.0 / 60.0);
  EXPECT_TRUE(controls->ActiveInHierarchy());
}

}  // namespace
}  // namespace gh
