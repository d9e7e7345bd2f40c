/*
 * Stores the choices and raises `changed` only after the new value is in place, so a listener that
 * reads back sees the new state.
 */
#include "platform/vehicle/VehicleControllerSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include "platform/audio/AudioSystem.h"

namespace gh {

VehicleControllerSettings::VehicleControllerSettings(Engine& engine) : engine_(engine) {
  if (IsMobile(engine.Platform())) inputMode_ = InputMode::Mobile;
}

void VehicleControllerSettings::SetMobileController(MobileController type) {
  mobile_ = type;
  changed.Raise();
}

void VehicleControllerSettings::SetInputMode(InputMode mode) {
  inputMode_ = mode;
  changed.Raise();
}

bool VehicleControllerSettings::SetBehaviour(int index) {
  // Checking before storing keeps behaviourIndex_ on an existing preset, which Behaviour() relies
  // on when it dereferences the lookup without a null test.
  if (!BehaviourPreset::ByIndex(index)) {
    Log::Warning("VehicleControllerSettings: no behaviour preset ", index);
    return false;
  }
  behaviourIndex_ = index;
  changed.Raise();
  return true;
}

const BehaviourPreset& VehicleControllerSettings::Behaviour() const {
  return *BehaviourPreset::ByIndex(behaviourIndex_);
}

std::shared_ptr<AudioMixerGroup> VehicleControllerSettings::MixerGroup() const {
  if (mixerGroup_) return mixerGroup_;
  // The result is not stored, so a call made after audio appears can still find the group.
  if (AudioSystem* audio = engine_.Find<AudioSystem>()) return audio->Group("Vehicle");
  return nullptr;
}

}  // namespace gh
