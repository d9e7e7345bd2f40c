/*
 * Drives a looping audio source from the state of the car above it. Start looks up the controller
 * and finds or creates the source; Update then reads rpm and throttle each frame, maps them
 * through an EngineSoundCurve and starts or stops playback.
 */
#include "platform/vehicle/EngineSoundComponent.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/EngineSoundCurve.h"

namespace gh {

void EngineSoundComponent::Reflect(TypeBuilder<EngineSoundComponent>& t) {
  t.Field("GasPedalPressed", &EngineSoundComponent::GasPedalPressed);
}

// False without a car; the throttle must exceed the threshold, so exactly 0.1 does not count by
// default.
bool EngineSoundComponent::GasPedalPressed() const {
  const VehicleController* car = vehicle_.Get();
  return car && car->EngineThrottle() > settings_.gasThreshold;
}

void EngineSoundComponent::Start() {
  vehicle_.Reset(GetComponentInParent<VehicleController>());
  AudioSource* source = GetComponent<AudioSource>();
  // A source already on the object keeps its own clip and settings; a new one starts at volume 0,
  // silent until Update sets it.
  if (!source) {
    source = &GetObject().AddComponent<AudioSource>(AudioSourceSettings{
        .clip = AudioSynth::EngineLoop(),
        .volume = 0.f,
        .loop = true,
        .spatialBlend = 1.f,
        .minDistance = 4.f,
        .maxDistance = 250.f,
        .output = GetEngine().Require<VehicleControllerSettings>().MixerGroup()});
  }
  source_.Reset(source);
}

void EngineSoundComponent::Update() {
  const VehicleController* car = vehicle_.Get();
  // Starting counts as running, so the loop is already heard while the engine is being started.
  const bool running = car && (car->EngineRunning() || car->EngineStarting());
  const float rpm = car ? car->EngineRpm() : 0.f;
  const float load = car ? car->EngineThrottle() : 0.f;
  EngineSoundCurve curve;
  if (car) {
    curve.idleRpm = car->Spec().minEngineRpm;
    curve.maxRpm = car->Spec().maxEngineRpm;
  }
  // Pitch never uses less than 60% of idle, for example 480 rpm for an idle of 800, even with the
  // engine stopped.
  pitch_ = curve.Pitch(std::max(rpm, curve.idleRpm * 0.6f));
  volume_ = running ? curve.Volume(rpm, load) * settings_.volume : 0.f;
  if (AudioSource* source = source_.Get()) {
    source->SetPitch(pitch_);
    source->SetVolume(volume_);
    if (running && !source->IsPlaying()) source->Play();
    if (!running && source->IsPlaying()) source->Stop();
    playing_ = source->IsPlaying();
  }
}

}  // namespace gh
