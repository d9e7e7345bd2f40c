// The engine sound of one car, on a child object of the car (templates tag it
// "EngineSounds"): a synthesised engine loop whose pitch follows the rpm and whose volume
// follows rpm and throttle load, playing while the engine runs. It also tells whether
// the driver holds the gas pedal.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AudioSource;
class VehicleController;

struct EngineSoundSettings {
  float gasThreshold = 0.1f;  // throttle above which the pedal counts as pressed
  float volume = 0.9f;        // at full rpm and load
};

class EngineSoundComponent : public Component {
  GH_COMPONENT(EngineSoundComponent)
 public:
  explicit EngineSoundComponent(EngineSoundSettings settings = {}) : settings_(settings) {}
  static void Reflect(TypeBuilder<EngineSoundComponent>& t);

  bool GasPedalPressed() const;
  float Pitch() const { return pitch_; }
  float Volume() const { return volume_; }
  bool Playing() const { return playing_; }
  // The controller of the car this sound belongs to (the nearest one above).
  VehicleController* Vehicle() const { return vehicle_.Get(); }

  void Start() override;
  void Update() override;

 private:
  EngineSoundSettings settings_;
  Ref<VehicleController> vehicle_;
  Ref<AudioSource> source_;
  float pitch_ = 1.f;
  float volume_ = 0.f;
  bool playing_ = false;
};

}  // namespace gh
