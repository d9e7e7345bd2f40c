// The settings panel (lobby settings screen and the driving scenes' menus): phone control
// type, graphics level and the drift (or fun) behaviour; choices go to PlainPrefs at once
// and are shown again when a panel loads. Also opens the privacy and terms pages.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/vehicle/VehicleControllerSettings.h"

namespace gh {

class Button;
class Camera;
class Text;

class Settings : public Component {
  GH_COMPONENT(Settings)

 public:
  static constexpr std::string_view kControlKey = "Controll";
  static constexpr std::string_view kGraphicKey = "Graphic";
  static constexpr std::string_view kDriftKey = "Drift";
  static constexpr int kDefaultControl = 1;  // touch-screen buttons
  static constexpr int kHighestGraphic = 3;
  static constexpr float kLoadDelay = 0.5f;

  // One graphics level of the panel.
  struct GraphicLevel {
    int quality;                  // engine quality level
    int frameRate;                // target frames per second
    std::string_view reflection;  // "Low" or "High"
    int farClipLess;              // taken off FarnessCamera on selection
  };
  static constexpr std::array<GraphicLevel, 4> kGraphicLevels{
      {{0, 30, "Low", 100}, {2, 30, "Low", 50}, {3, 60, "High", 0}, {5, 60, "High", 0}}};

  static constexpr glm::vec4 kRowColour{22 / 255.f, 22 / 255.f, 22 / 255.f, 190 / 255.f};
  static constexpr glm::vec4 kSelectedColour{55 / 255.f, 55 / 255.f, 55 / 255.f, 190 / 255.f};
  static constexpr glm::vec4 kToggleOn{1.f, 235 / 255.f, 4 / 255.f, 1.f};
  static constexpr glm::vec4 kToggleOff{0.f, 0.f, 0.f, 0.6f};

  // --- fields set in the scene
  std::array<Ref<Button>, 4> ControllButtons;
  std::array<Ref<Button>, 4> GraphicButtons;
  int Controll = kDefaultControl;
  int Graphic = kHighestGraphic;
  Ref<Camera> DrivingCam;  // none in the lobby
  int FarnessCamera = 1000;
  int Drift = 0;
  int Fun = 0;
  Ref<Object> DriftButton;  // with an image
  Ref<Text> DriftText;
  Ref<Object> HighReflection;
  Ref<Object> LowReflection;

  // --- bound operations (indices outside 0..3 are ignored with a log line)
  void OnControlls(int index);
  void OnGraphics(int index);
  void OnDriftButton();
  void OnFunButton();
  void OpenPrivacyURL();
  void OpenTermsURL();

  // --- steps
  void SetDrivingControllerType(MobileController mobileController);
  void SaveControlls();
  void SaveGraphics();
  void LoadControlls();
  void ChangeReflection(std::string_view level);

  void Start() override;

  static void Reflect(TypeBuilder<Settings>& t);

 private:
  Routine LoadLater();
  void ColourRow(const std::array<Ref<Button>, 4>& row, int selected);
  void ShowToggle(bool on);
  void ApplyGraphicLevel(int index);
  void ApplyFarClip(int index);
  VehicleControllerSettings& Controller();
  static bool ValidIndex(int index);
};

}  // namespace gh
