/*
 * Drives the Settings panel in three small scenes and checks what it changes: quality, frame rate,
 * reflections, far clip, vehicle controller, button colours and stored preferences. The panel acts
 * along two paths: a button call takes effect at once, while stored or default choices are applied
 * about half a second after the scene starts. The tests therefore either call a button method and
 * look straight away, or load a scene and wait past that moment.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "settings/Settings.h"
#include "settings/StudioLinks.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

// A panel in a lobby, a driving scene and a fun-behaviour map; the driving scenes have a
// driving camera whose full far clip is 1000.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
    // Build runs when a scene is loaded, so each load makes a new panel and points settings_ at
    // it.
    for (const char* name : {"Lobby", "Day_Classic", "de_dust_night"})
      engine_.AddScene(name, [this](Scene& s) { Build(s); });
  }

  void Build(Scene& s) {
    Object& panel = s.CreateObject("SettingsPanel");
    settings_ = &panel.AddComponent<Settings>();
    for (int i = 0; i < 4; ++i) {
      Object& c = s.CreateObject("Control" + std::to_string(i), &panel);
      // White is the scene's own colour, which lets a test see that a row was not recoloured.
      c.AddComponent<UIImage>().color = glm::vec4(1.f);
      settings_->ControllButtons[static_cast<std::size_t>(i)] = &c.AddComponent<Button>();
      Object& g = s.CreateObject("Graphic" + std::to_string(i), &panel);
      g.AddComponent<UIImage>().color = glm::vec4(1.f);
      settings_->GraphicButtons[static_cast<std::size_t>(i)] = &g.AddComponent<Button>();
    }
    Object& toggle = s.CreateObject("DriftButton", &panel);
    toggle.AddComponent<UIImage>();
    settings_->DriftButton = &toggle;
    settings_->DriftText = &s.CreateObject("DriftText", &toggle).AddComponent<Text>();
    settings_->DriftText->text = "Drift";
    settings_->HighReflection = &s.CreateObject("HighReflection");
    settings_->LowReflection = &s.CreateObject("LowReflection");
    // The lobby leaves DrivingCam unset. camera_ is assigned here alone, so read it after loading
    // a driving scene.
    if (s.Name() != "Lobby") {
      camera_ = &s.CreateObject("DrivingCam").AddComponent<Camera>();
      camera_->SetFarClip(1000.f);
      settings_->DrivingCam = camera_;
      settings_->FarnessCamera = 1000;
    }
  }

  void Load(const char* scene) {
    engine_.LoadScene(scene);
    engine_.Frame(0.02);
  }
  void Wait(double seconds) {
    // The 1e-9 margin keeps rounding in the running sum from adding a frame: Wait(0.4) is 20
    // frames and Wait(0.12) is 6.
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine_.Frame(0.02);
  }
  PlainPrefs& Prefs() { return *engine_.Find<PlainPrefs>(); }
  QualitySettings& Quality() { return engine_.Require<QualitySettings>(); }
  VehicleControllerSettings& Controller() { return engine_.Require<VehicleControllerSettings>(); }
  glm::vec4 ColourOf(const Ref<Button>& b) { return b->GetObject().GetComponent<UIImage>()->color; }
  glm::vec4 ToggleColour() { return settings_->DriftButton->GetComponent<UIImage>()->color; }

  test::PlatformEngine engine_;
  Settings* settings_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(SettingsTest, FirstLaunchInTheLobbyTakesTheHighestLevelAfterHalfASecond) {
  // Starting at level 1 makes the later change to 5 visible. Nothing has happened after 0.4 s; the
  // next 0.12 s make 0.52 s and pass the half second.
  Quality().SetLevel(1);
  Load("Lobby");
  Wait(0.4);
  EXPECT_EQ(Quality().Level(), 1);
  Wait(0.12);
  EXPECT_EQ(Quality().Level(), 5);
  EXPECT_EQ(Quality().TargetFrameRate(), 60);
  EXPECT_EQ(settings_->Graphic, 3);
  // The default is applied but not stored, so it does not pass for a choice of the player.
  EXPECT_FALSE(Prefs().HasKey("Graphic"));
  EXPECT_EQ(ColourOf(settings_->ControllButtons[1]), Settings::kSelectedColour);
  EXPECT_EQ(ColourOf(settings_->ControllButtons[0]), Settings::kRowColour);
  EXPECT_EQ(ColourOf(settings_->GraphicButtons[3]), glm::vec4(1.f));  // scene colours kept
}

TEST_F(SettingsTest, EachGraphicsLevelSetsQualityFrameRateReflectionsAndFarClip) {
  Load("Day_Classic");
  struct Case {
    int level, quality, fps;
    float farClip;
    bool high;
  };
  // Panel levels are not engine levels: 0, 1, 2 and 3 become quality 0, 2, 3 and 5. Going from
  // level 0 to 1 raises the far clip from 900 to 950, so the trim must be taken from the full 1000
  // and not from the current value.
  for (const Case c : {Case{0, 0, 30, 900.f, false}, Case{1, 2, 30, 950.f, false},
                       Case{2, 3, 60, 1000.f, true}, Case{3, 5, 60, 1000.f, true}}) {
    settings_->OnGraphics(c.level);
    EXPECT_EQ(Quality().Level(), c.quality) << c.level;
    EXPECT_EQ(Quality().TargetFrameRate(), c.fps) << c.level;
    EXPECT_FLOAT_EQ(camera_->FarClip(), c.farClip) << c.level;
    EXPECT_EQ(settings_->HighReflection->ActiveSelf(), c.high) << c.level;
    EXPECT_EQ(settings_->LowReflection->ActiveSelf(), !c.high) << c.level;
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs().GetInt("Graphic", -1), c.level) << c.level;
    EXPECT_EQ(ColourOf(settings_->GraphicButtons[static_cast<std::size_t>(c.level)]),
              Settings::kSelectedColour);
  }
}

TEST_F(SettingsTest, ControlButtonsSetThePhoneControlsAndAreStored) {
  Load("Lobby");
  // A press reaches the controller at once, whereas a stored choice is just highlighted on load.
  settings_->OnControlls(2);
  EXPECT_EQ(Controller().GetMobileController(), MobileController::Gyro);
  EXPECT_EQ(Controller().GetInputMode(), InputMode::Mobile);
  EXPECT_EQ(Prefs().GetInt("Controll"), 2);
  EXPECT_EQ(ColourOf(settings_->ControllButtons[2]), Settings::kSelectedColour);
  EXPECT_EQ(ColourOf(settings_->ControllButtons[1]), Settings::kRowColour);
}

TEST_F(SettingsTest, StoredChoicesAreShownAndAppliedOnTheNextLoad) {
  Prefs().SetInt("Controll", 3);
  Prefs().SetInt("Graphic", 1);
  Load("Lobby");
  Wait(0.52);
  EXPECT_EQ(settings_->Controll, 3);
  EXPECT_EQ(ColourOf(settings_->ControllButtons[3]), Settings::kSelectedColour);
  // Highlighted only: the controller keeps its own type until a button is pressed.
  EXPECT_EQ(Controller().GetMobileController(), MobileController::TouchScreen);
  EXPECT_EQ(settings_->Graphic, 1);
  EXPECT_EQ(Quality().Level(), 2);
  EXPECT_EQ(Quality().TargetFrameRate(), 30);
  EXPECT_TRUE(settings_->LowReflection->ActiveSelf());
  EXPECT_FALSE(settings_->HighReflection->ActiveSelf());

  Load("Day_Classic");  // a driving scene keeps the engine's level, trims the far clip
  // No panel level gives quality 4, so finding 4 after the wait shows that the stored choice,
  // worth quality 2, did not touch the level here.
  Quality().SetLevel(4);
  Wait(0.52);
  EXPECT_EQ(Quality().Level(), 4);
  EXPECT_FLOAT_EQ(camera_->FarClip(), 950.f);
}

TEST_F(SettingsTest, TheDriftToggleSwitchesPresetsAndIsAppliedInDrivingScenesOnly) {
  Load("Lobby");
  // Preset 2 is drift on and preset 1 is off; each press stores the new state as 1 or 0.
  settings_->OnDriftButton();
  EXPECT_EQ(Controller().BehaviourIndex(), 2);
  EXPECT_EQ(Prefs().GetInt("Drift"), 1);
  EXPECT_EQ(ToggleColour(), Settings::kToggleOn);
  settings_->OnDriftButton();
  EXPECT_EQ(Controller().BehaviourIndex(), 1);
  EXPECT_EQ(Prefs().GetInt("Drift", -1), 0);
  EXPECT_EQ(ToggleColour(), Settings::kToggleOff);

  // Stores drift as on without a press, so the controller is still on preset 1. The lobby leaves
  // it there; the driving scene switches to 2 between 0.4 and 0.52 s after its load.
  Prefs().SetInt("Drift", 1);
  Load("Lobby");
  Wait(0.52);
  EXPECT_EQ(Controller().BehaviourIndex(), 1);
  Load("Day_Classic");
  Wait(0.4);
  EXPECT_EQ(Controller().BehaviourIndex(), 1);
  Wait(0.12);
  EXPECT_EQ(Controller().BehaviourIndex(), 2);
  EXPECT_EQ(settings_->Drift, 1);
  EXPECT_EQ(ToggleColour(), Settings::kToggleOn);
}

TEST_F(SettingsTest, FunMapsStartWithTheFunPresetAndItsToggleTurnsItOff) {
  Load("de_dust_night");
  Wait(0.52);
  EXPECT_EQ(settings_->DriftText->text, "Fun");
  EXPECT_EQ(Controller().BehaviourIndex(), 4);
  EXPECT_EQ(settings_->Fun, 1);
  // Turning fun off falls back to preset 1 and, unlike drift, is not written to the preferences.
  settings_->OnFunButton();
  EXPECT_EQ(Controller().BehaviourIndex(), 1);
  EXPECT_EQ(settings_->Fun, 0);
  EXPECT_FALSE(Prefs().HasKey("Fun"));
}

TEST_F(SettingsTest, UnknownIndicesChangeNothing) {
  // Valid indices run from 0 to 3. The stored 9 and -2 give way to control 1 and graphics 3, the
  // defaults of a first launch.
  Prefs().SetInt("Controll", 9);
  Prefs().SetInt("Graphic", -2);
  Load("Day_Classic");
  Wait(0.52);
  EXPECT_EQ(settings_->Controll, 1);
  EXPECT_EQ(settings_->Graphic, 3);
  settings_->OnGraphics(4);
  settings_->OnControlls(-1);
  // The odd stored values are still there, which shows that the rejected calls wrote nothing.
  EXPECT_EQ(Prefs().GetInt("Graphic"), -2);
  EXPECT_EQ(Prefs().GetInt("Controll"), 9);
  settings_->ChangeReflection("Medium");
  // Both objects are active as Build made them; a graphics level from 0 to 3 would have hidden one
  // of the two.
  EXPECT_TRUE(settings_->HighReflection->ActiveSelf());
  EXPECT_TRUE(settings_->LowReflection->ActiveSelf());
}

TEST_F(SettingsTest, PrivacyAndTermsOpenTheStudioPages) {
  Load("Lobby");
  settings_->OpenPrivacyURL();
  settings_->OpenTermsURL();
  // Asserted first because the next lines index the list, in the order of the calls.
  ASSERT_EQ(engine_.OpenedURLs().size(), 2u);
  EXPECT_EQ(engine_.OpenedURLs()[0], StudioLinks::kPrivacyPolicy);
  EXPECT_EQ(engine_.OpenedURLs()[1], StudioLinks::kTermsOfUse);
}

}  // namespace
}  // namespace gh::test
