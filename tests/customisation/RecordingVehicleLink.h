// A vehicle link for tests: wheel colliders as the physics link finds them, and every
// controller, tuning, camera and network call recorded or answered from fields.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "customisation/PhysicsVehicleLink.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

namespace gh::testing {

class RecordingVehicleLink : public PhysicsVehicleLink {
 public:
  struct Call {
    double time;  // the engine's game time when it came
    float value = 0.f;
    glm::vec4 colour{0.f};
  };

  explicit RecordingVehicleLink(Engine& engine) : engine_(engine) {}

  void SetSteeringHelper(Object& car, float strength) override {
    steering.push_back({Now(), strength});
  }
  void DisableDamage(Object& car) override { ++damageOffCalls; }
  std::optional<int> CurrentGear(const Object& car) const override { return gear; }
  void LoadStats(Object& car) override { loadStats.push_back({Now()}); }
  void SetSmokeColor(Object& car, int groundType, glm::vec4 colour) override {
    if (groundType == 0) smoke.push_back({Now(), 0.f, colour});
  }
  bool PlayerCameraIsFirstPerson(Engine&) const override { return firstPerson; }
  std::shared_ptr<AudioMixerGroup> VehicleMixerGroup(Engine&) const override {
    return mixer->FindGroup("Vehicle");
  }
  bool IsMine(const Object& car) const override { return mine; }
  bool NetworkSyncEnabled(const Object& car) const override { return syncEnabled; }

  // --- what the calls did
  std::vector<Call> steering, loadStats, smoke;
  int damageOffCalls = 0;
  // --- answers
  std::optional<int> gear;
  bool firstPerson = false;
  bool mine = true;
  bool syncEnabled = false;
  std::shared_ptr<AudioMixer> mixer = AudioMixer::CreateDefault();

 private:
  double Now() const { return engine_.GetTime().TimeSinceStart(); }
  Engine& engine_;
};

}  // namespace gh::testing
