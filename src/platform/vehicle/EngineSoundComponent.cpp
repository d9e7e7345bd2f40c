/*
 * Each Update turns the car's rpm, throttle and running state into a pitch and a volume, then
 * starts or stops the looping source to match. Start supplies the controller and the source; with
 * no controller the result is silence. Built without audio, the same values come from a plain
 * formula, so the getters still follow the engine.
 */
#include "platform/vehicle/EngineSoundComponent.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"

#if GH_VEHICLE_WITH_AUDIO
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/EngineSoundCurve.h"
#endif

namespace gh {

void EngineSoundComponent::Reflect(TypeBuilder<EngineSoundComponent>& t) {
  t.Getter("GasPedalPressed", [](const EngineSoundComponent* e) {
    return e ? nlohmann::json(e->GasPedalPressed()) : nullptr;
  });
}

bool EngineSoundComponent::GasPedalPressed() const {
  const VehicleController* car = vehicle_.Get();
  return car && car->EngineThrottle() > settings_.gasThreshold;
}

void EngineSoundComponent::Start() {
  vehicle_.Reset(GetComponentInParent<VehicleController>());
#if GH_VEHICLE_WITH_AUDIO
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) {
    // A source already on the object keeps its own clip and settings. One made here begins at
    // volume zero, and Update sets its level.
    source = &GetObject().AddComponent<AudioSource>(
        AudioSourceSettings{.clip = AudioSynth::EngineLoop(),
                            .volume = 0.f,
                            .loop = true,
                            .spatialBlend = 1.f,
                            .minDistance = 4.f,
                            .maxDistance = 250.f,
                            .output = GetEngine().Get<VehicleControllerSettings>().MixerGroup()});
  }
  source_.Reset(source);
#endif
}

void EngineSoundComponent::Update() {
  const VehicleController* car = vehicle_.Get();
  // Starting counts as running, so the loop already sounds before the engine has caught.
  const bool running = car && (car->EngineRunning() || car->EngineStarting());
  const float rpm = car ? car->EngineRpm() : 0.f;
  const float load = car ? car->EngineThrottle() : 0.f;
#if GH_VEHICLE_WITH_AUDIO
  EngineSoundCurve curve;
  if (car) {
    curve.idleRpm = car->Spec().minEngineRpm;
    curve.maxRpm = car->Spec().maxEngineRpm;
  }
  // The floor of 60% of idle keeps the pitch from sinking with the rpm during starting: at an idle
  // of 800 it stays at the 480 rpm value.
  pitch_ = curve.Pitch(std::max(rpm, curve.idleRpm * 0.6f));
  volume_ = running ? curve.Volume(rpm, load) * settings_.volume : 0.f;
  if (AudioSource* source = source_.Get()) {
    source->SetPitch(pitch_);
    source->SetVolume(volume_);
    if (running && !source->IsPlaying()) source->Play();
    if (!running && source->IsPlaying()) source->Stop();
    playing_ = source->IsPlaying();
  }
#else
  const float share = car ? rpm / std::max(car->Spec().maxEngineRpm, 1.f) : 0.f;
  pitch_ = 0.5f + 1.5f * share;
  // Half the rpm share and half the load lie above a base of 0.35: share 0.5 at full load gives
  // 0.35 + 0.65 * 0.75, about 0.84 of the set volume.
  volume_ = running ? settings_.volume *
                          (0.35f + 0.65f * std::clamp(0.5f * share + 0.5f * load, 0.f, 1.f))
                    : 0.f;
  playing_ = running;
#endif
}

}  // namespace gh
