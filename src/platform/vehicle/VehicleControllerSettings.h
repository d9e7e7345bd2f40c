// Settings shared by every car of the vehicle controller, for the whole run
// (`engine.Require<VehicleControllerSettings>()`): how the phone steers, which input the
// controller listens to first, the driving behaviour preset and the cars' audio mixer group.
#pragma once

#include <memory>

#include "platform/core/Event.h"
#include "platform/vehicle/BehaviourPreset.h"

namespace gh {

class AudioMixerGroup;
class Engine;

// How the car is steered on a phone (the settings panel's control buttons, in order).
enum class MobileController { SteeringWheel = 0, TouchScreen = 1, Gyro = 2, Joystick = 3 };

// Where player input comes from. Keys and a gamepad always work; Mobile adds the
// on-screen controls of the MobileController type.
enum class InputMode { Keyboard = 0, Gamepad = 1, Mobile = 2 };

class VehicleControllerSettings {
 public:
  explicit VehicleControllerSettings(Engine& engine);

  MobileController GetMobileController() const { return mobile_; }
  void SetMobileController(MobileController type);
  InputMode GetInputMode() const { return inputMode_; }
  void SetInputMode(InputMode mode);

  // The behaviour preset for every car; an index without a preset is ignored (logged).
  int BehaviourIndex() const { return behaviourIndex_; }
  bool SetBehaviour(int index);
  const BehaviourPreset& Behaviour() const;

  // The mixer group car sounds play through: the one set here, else the game mixer's
  // "Vehicle" group (exposing "volume"); null without audio.
  std::shared_ptr<AudioMixerGroup> MixerGroup() const;
  void SetMixerGroup(std::shared_ptr<AudioMixerGroup> group) { mixerGroup_ = std::move(group); }

  // Raised after any of the settings above changed.
  Event<> changed;

 private:
  Engine& engine_;
  MobileController mobile_ = MobileController::TouchScreen;
  InputMode inputMode_ = InputMode::Keyboard;
  int behaviourIndex_ = BehaviourPreset::kNormal;
  std::shared_ptr<AudioMixerGroup> mixerGroup_;
};

}  // namespace gh
