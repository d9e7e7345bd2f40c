/*
 * Each tuning call comes in two forms: the instance form finds the tagged car through OnPlayer and
 * passes it to the static form, which drives the controller. The static forms for torque, speed,
 * brakes, steering helper and NOS end in SaveStats, which takes a VehicleStats from the controller
 * and writes it as one text under StatsKey. The counter-steering, headlight and smoke forms change
 * the live car without writing to the store. LoadStats goes the other way, from stored text
 * through Decode to ApplyTo.
 */
#include "platform/vehicle/VehicleTuningApi.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStats.h"

namespace gh {

namespace {

// The store is looked up through the car's own engine on each call. A null result has already been
// logged here, so callers only have to stop.
PlainPrefs* Prefs(const VehicleController& car) {
  PlainPrefs* prefs = car.GetEngine().Find<PlainPrefs>();
  if (!prefs) Log::Warning("VehicleTuningApi: no PlainPrefs service, stats not kept");
  return prefs;
}

// Passing the car as an extra argument makes the lambdas pick the static overloads. Whatever fn
// returns is dropped, so the instance SaveStats and LoadStats cannot tell their caller about a
// failure.
template <typename Fn>
void OnPlayer(const Component& self, Fn fn) {
  if (VehicleController* car = VehicleTuningApi::PlayerCar(self.GetScene())) fn(*car);
}

}  // namespace

void VehicleTuningApi::Reflect(TypeBuilder<VehicleTuningApi>& t) {
  // The casts pick the instance overloads; each name also has a static form, so a bare address
  // would be ambiguous.
  t.Method("SaveStats", static_cast<void (VehicleTuningApi::*)()>(&VehicleTuningApi::SaveStats))
      .Method("LoadStats", static_cast<void (VehicleTuningApi::*)()>(&VehicleTuningApi::LoadStats))
      .Method("SetNosAndTurbo",
              static_cast<void (VehicleTuningApi::*)(int)>(&VehicleTuningApi::SetNosAndTurbo));
}

VehicleController* VehicleTuningApi::PlayerCar(const Scene& scene) {
  Object* player = scene.FindWithTag("Player");
  // A tagged object without a VehicleController counts the same as no player at all.
  return player ? player->GetComponent<VehicleController>() : nullptr;
}

// --- on the "Player" car ---------------------------------------------------------------------
void VehicleTuningApi::SetMaximumTorque(float v) {
  OnPlayer(*this, [&](auto& c) { SetMaximumTorque(c, v); });
}
void VehicleTuningApi::SetMaximumSpeed(float v) {
  OnPlayer(*this, [&](auto& c) { SetMaximumSpeed(c, v); });
}
void VehicleTuningApi::SetMaximumBrake(float v) {
  OnPlayer(*this, [&](auto& c) { SetMaximumBrake(c, v); });
}
void VehicleTuningApi::SetSteeringHelper(float v) {
  OnPlayer(*this, [&](auto& c) { SetSteeringHelper(c, v); });
}
void VehicleTuningApi::SetCounterSteering(bool on) {
  OnPlayer(*this, [&](auto& c) { SetCounterSteering(c, on); });
}
void VehicleTuningApi::SetNosAndTurbo(int v) {
  OnPlayer(*this, [&](auto& c) { SetNosAndTurbo(c, v); });
}
void VehicleTuningApi::SetHeadlightsColor(const glm::vec4& color) {
  OnPlayer(*this, [&](auto& c) { SetHeadlightsColor(c, color); });
}
void VehicleTuningApi::SetSmokeColor(int ground, const glm::vec4& color) {
  OnPlayer(*this, [&](auto& c) { SetSmokeColor(c, ground, color); });
}
void VehicleTuningApi::SetSmokeParticles(bool on) {
  OnPlayer(*this, [&](auto& c) { SetSmokeParticles(c, on); });
}
void VehicleTuningApi::SaveStats() {
  OnPlayer(*this, [](auto& c) { SaveStats(c); });
}
void VehicleTuningApi::LoadStats() {
  OnPlayer(*this, [](auto& c) { LoadStats(c); });
}

// --- on a given car ------------------------------------------------------------------------------
void VehicleTuningApi::SetMaximumTorque(VehicleController& car, float torque) {
  // The setter must run before the save: SaveStats reads the values back from the controller, so
  // what gets stored is what the controller holds, not the raw argument.
  car.SetMaxEngineTorque(torque);
  SaveStats(car);
}

void VehicleTuningApi::SetMaximumSpeed(VehicleController& car, float kmh) {
  car.SetMaxSpeed(kmh);
  SaveStats(car);
}

void VehicleTuningApi::SetMaximumBrake(VehicleController& car, float torque) {
  car.SetBrakeTorque(torque);
  SaveStats(car);
}

void VehicleTuningApi::SetSteeringHelper(VehicleController& car, float strength) {
  // The helper is switched on whatever the strength, so passing 0 does not switch it off.
  car.SetSteeringHelper(true);
  car.SetSteeringHelperStrengths(strength, strength);
  SaveStats(car);
}

void VehicleTuningApi::SetCounterSteering(VehicleController& car, bool on) {
  car.SetCounterSteering(on);
}

void VehicleTuningApi::SetNosAndTurbo(VehicleController& car, int value) {
  // A 0 does not take the parts off again, and nothing is saved for it.
  if (value != 1) return;
  car.SetUseTurbo(true);
  car.SetUseNOS(true);
  SaveStats(car);
}

void VehicleTuningApi::SetHeadlightsColor(VehicleController& car, const glm::vec4& color) {
  car.SetHeadlightsColor(color);
}

void VehicleTuningApi::SetSmokeColor(VehicleController& car, int ground, const glm::vec4& color) {
  car.SetSmokeColor(ground, color);
}

void VehicleTuningApi::SetSmokeParticles(VehicleController& car, bool on) {
  car.SetSmokeEnabled(on);
}

std::string VehicleTuningApi::StatsKey(const VehicleController& car) {
  // A car object named "Coupe" gets "VehicleStats_Coupe". Cars with equal names share one record,
  // and a renamed object no longer finds its old one.
  return std::string(VehicleStats::kKeyPrefix) + car.GetObject().Name();
}

bool VehicleTuningApi::SaveStats(VehicleController& car) {
  PlainPrefs* prefs = Prefs(car);
  if (!prefs) return false;
  prefs->SetString(StatsKey(car), VehicleStats::From(car).Encode());
  return true;
}

bool VehicleTuningApi::LoadStats(VehicleController& car) {
  PlainPrefs* prefs = Prefs(car);
  const std::string key = StatsKey(car);
  // A car that was never saved ends here without a log line about its record; a stored text that
  // cannot be read is logged by Decode, which gets the key as its source name.
  if (!prefs || !prefs->HasKey(key)) return false;
  const auto stats = VehicleStats::Decode(prefs->GetString(key), key);
  if (!stats) return false;
  // Reached only after the whole text was decoded, so a bad record leaves the car as it was.
  stats->ApplyTo(car);
  return true;
}

}  // namespace gh
