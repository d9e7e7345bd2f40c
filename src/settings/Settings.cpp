/*
 * Applies the panel's choices to the vehicle controller settings, the quality settings, the
 * reflection objects and the driving camera. The press handlers for control type and graphics
 * check the index, colour the row, apply the choice, then store it. On start, LoadControlls runs
 * after a short delay and brings the stored choices back, applying different parts in the lobby
 * and in driving scenes. Controll, Graphic, Drift and Fun hold the current choice, and the save
 * methods write from these fields.
 */
#include "settings/Settings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "settings/StudioLinks.h"

namespace gh {

namespace {

PlainPrefs* Prefs(Engine& engine) {
  return &engine.Require<PlainPrefs>();
}

// A UIImage is preferred, then whatever Graphic the object has; null when it has neither, which
// callers test.
Graphic* ImageOf(const Object& object) {
  if (Graphic* g = object.GetComponent<UIImage>()) return g;
  return object.GetComponent<Graphic>();
}

}  // namespace

// Four matches both button rows and kGraphicLevels, so a passing index can be used on them
// unchecked.
bool Settings::ValidIndex(int index) {
  return index >= 0 && index < 4;
}

VehicleControllerSettings& Settings::Controller() {
  return GetEngine().Require<VehicleControllerSettings>();
}

void Settings::Start() {
  StartRoutine(LoadLater());
}

Routine Settings::LoadLater() {
  co_await WaitSeconds{kLoadDelay};
  LoadControlls();
}

// Empty slots are skipped, so a panel with fewer buttons still works.
void Settings::ColourRow(const std::array<Ref<Button>, 4>& row, int selected) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const Button* button = row[i].Get();
    if (!button) continue;
    if (gh::Graphic* g = ImageOf(button->GetObject()))
      g->color = static_cast<int>(i) == selected ? kSelectedColour : kRowColour;
  }
}

void Settings::ShowToggle(bool on) {
  if (Object* button = DriftButton.Get())
    if (gh::Graphic* g = ImageOf(*button)) g->color = on ? kToggleOn : kToggleOff;
  if (Text* label = DriftText.Get()) label->color = on ? glm::vec4(0, 0, 0, 1) : glm::vec4(1.f);
}

void Settings::SetDrivingControllerType(MobileController mobileController) {
  VehicleControllerSettings& controller = Controller();
  controller.SetMobileController(mobileController);
  controller.SetInputMode(InputMode::Mobile);
}

void Settings::OnControlls(int index) {
  if (!ValidIndex(index)) {
    Log::Warning("settings: no control type ", index);
    return;
  }
  ColourRow(ControllButtons, index);
  SetDrivingControllerType(static_cast<MobileController>(index));
  // Set before saving, because SaveControlls takes its value from the field, not from the
  // argument.
  Controll = index;
  SaveControlls();
}

// The index must already have passed ValidIndex, as the table is read unchecked. Index 1, for
// example, gives quality 2, 30 frames per second and "Low" reflections.
void Settings::ApplyGraphicLevel(int index) {
  const GraphicLevel& level = kGraphicLevels[static_cast<std::size_t>(index)];
  QualitySettings& quality = GetEngine().Require<QualitySettings>();
  quality.SetLevel(level.quality);
  quality.SetTargetFrameRate(level.frameRate);
  ChangeReflection(level.reflection);
}

void Settings::ApplyFarClip(int index) {
  if (Camera* cam = DrivingCam.Get()) {
    const GraphicLevel& level = kGraphicLevels[static_cast<std::size_t>(index)];
    // Worked out from FarnessCamera rather than the camera's present reach, so repeated picks
    // don't add up: with 1000, level 0 always gives 900 and level 1 gives 950.
    cam->SetFarClip(static_cast<float>(FarnessCamera - level.farClipLess));
  }
}

void Settings::OnGraphics(int index) {
  if (!ValidIndex(index)) {
    Log::Warning("settings: no graphics level ", index);
    return;
  }
  ColourRow(GraphicButtons, index);
  ApplyGraphicLevel(index);
  Graphic = index;
  ApplyFarClip(index);
  SaveGraphics();
}

void Settings::OnDriftButton() {
  // Any value other than 1 counts as off, so the first press after an odd stored value switches
  // drift on and stores 1.
  const bool on = Drift != 1;
  Controller().SetBehaviour(on ? BehaviourPreset::kDrift : BehaviourPreset::kNormal);
  Drift = on ? 1 : 0;
  if (PlainPrefs* prefs = Prefs(GetEngine())) prefs->SetInt(kDriftKey, Drift);
  ShowToggle(on);
}

// Shares the button colours with drift, but the choice is not written to the store and lasts only
// as long as this component.
void Settings::OnFunButton() {
  const bool on = Fun != 1;
  Controller().SetBehaviour(on ? BehaviourPreset::kFun : BehaviourPreset::kNormal);
  Fun = on ? 1 : 0;
  ShowToggle(on);
}

void Settings::SaveControlls() {
  if (PlainPrefs* prefs = Prefs(GetEngine())) prefs->SetInt(kControlKey, Controll);
}

void Settings::SaveGraphics() {
  if (PlainPrefs* prefs = Prefs(GetEngine())) prefs->SetInt(kGraphicKey, Graphic);
}

void Settings::ChangeReflection(std::string_view level) {
  Object* high = HighReflection.Get();
  Object* low = LowReflection.Get();
  // Both objects are needed; with just one set, neither is switched, so a scene is not left
  // without its only reflection object.
  if (!high || !low) return;
  if (level == "Low") {
    high->SetActive(false);
    low->SetActive(true);
  } else if (level == "High") {
    low->SetActive(false);
    high->SetActive(true);
  }
}

void Settings::LoadControlls() {
  PlainPrefs* prefs = Prefs(GetEngine());
  const std::string& scene = GetScene().Name();
  // The lobby leaves the stored drift choice unread, so Drift keeps its field value there.
  if (scene != "Lobby" && prefs) {
    Drift = prefs->GetInt(kDriftKey, 0);
    if (Drift == 1) {
      ShowToggle(true);
      Controller().SetBehaviour(BehaviourPreset::kDrift);
    }
  }
  // Matches any scene whose name contains this text. It comes after the drift step so that the fun
  // behaviour replaces a drift preset set just above.
  if (scene.find("de_dust") != std::string::npos) {
    ShowToggle(true);
    if (Text* label = DriftText.Get()) label->text = "Fun";
    Controller().SetBehaviour(BehaviourPreset::kFun);
    Fun = 1;
  }

  Controll = prefs ? prefs->GetInt(kControlKey, kDefaultControl) : kDefaultControl;
  if (!ValidIndex(Controll)) {
    Log::Warning("settings: stored control type ", Controll, " is unknown; using the default");
    Controll = kDefaultControl;
  }
  ColourRow(ControllButtons, Controll);

  // With no level stored yet, the figures equal the last row of kGraphicLevels. Nothing is saved,
  // so this branch is taken on each load until a level is picked.
  if (!prefs || !prefs->HasKey(kGraphicKey)) {
    QualitySettings& quality = GetEngine().Require<QualitySettings>();
    quality.SetLevel(5);
    quality.SetTargetFrameRate(60);
    Graphic = kHighestGraphic;
    return;
  }
  Graphic = prefs->GetInt(kGraphicKey, kHighestGraphic);
  if (!ValidIndex(Graphic)) {
    Log::Warning("settings: stored graphics level ", Graphic, " is unknown; using the highest");
    // Corrected in the field only; the store keeps the unknown value until the next pick.
    Graphic = kHighestGraphic;
  }
  ColourRow(GraphicButtons, Graphic);
  // Quality, frame rate and reflections are applied from the store only in the lobby; elsewhere
  // they change when a level is pressed.
  if (scene == "Lobby") ApplyGraphicLevel(Graphic);
  // Levels 2 and 3 take nothing off FarnessCamera, so for them the camera keeps the reach it
  // already has.
  if (Graphic <= 1) ApplyFarClip(Graphic);
}

void Settings::OpenPrivacyURL() {
  GetEngine().OpenURL(std::string(StudioLinks::kPrivacyPolicy));
}

void Settings::OpenTermsURL() {
  GetEngine().OpenURL(std::string(StudioLinks::kTermsOfUse));
}

void Settings::Reflect(TypeBuilder<Settings>& t) {
  // These strings are separate from the C++ identifiers: renaming a member leaves its registered
  // name as it was.
  t.Method("OnControlls", &Settings::OnControlls)
      .Method("OnGraphics", &Settings::OnGraphics)
      .Method("OnDriftButton", &Settings::OnDriftButton)
      .Method("OnFunButton", &Settings::OnFunButton)
      .Method("OpenPrivacyURL", &Settings::OpenPrivacyURL)
      .Method("OpenTermsURL", &Settings::OpenTermsURL)
      .Method("LoadControlls", &Settings::LoadControlls)
      .Field("Controll", &Settings::Controll)
      .Field("Graphic", &Settings::Graphic)
      .Field("Drift", &Settings::Drift)
      .Field("Fun", &Settings::Fun)
      .Field("FarnessCamera", &Settings::FarnessCamera)
      .Field("DriftButton", &Settings::DriftButton)
      .Field("HighReflection", &Settings::HighReflection)
      .Field("LowReflection", &Settings::LowReflection);
}

}  // namespace gh
