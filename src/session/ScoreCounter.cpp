/*
 * Collects a run's figures while the car drives. Once PickUpCar has found the car, FixedUpdate
 * passes its position and speed to CountStep, and a listener attached while the component is
 * enabled passes near misses to ApplyNearMiss. The two sources keep separate totals,
 * ScoreFromDistance and Score, which ShowScore adds for display only. The bests are not raised
 * here.
 */
#include "session/ScoreCounter.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/ui/Text.h"
#include "profile/ProfileContext.h"
#include "session/PlayerCar.h"
#include "session/SaturatingMath.h"

namespace gh {

void ScoreCounter::Reflect(TypeBuilder<ScoreCounter>& t) {
  t.Field("ResultDistance", &ScoreCounter::ResultDistance)
      .Field("ScoreFromDistance", &ScoreCounter::ScoreFromDistance)
      .Field("Score", &ScoreCounter::Score)
      .Field("MaxSpeed", &ScoreCounter::MaxSpeed)
      .Field("BestScore", &ScoreCounter::BestScore)
      .Field("BestSpeed", &ScoreCounter::BestSpeed)
      .Field("distance", &ScoreCounter::distance)
      .Field("lastDistance", &ScoreCounter::lastDistance)
      .Field("TheCar", &ScoreCounter::TheCar)
      .Field("CarInstansiated", &ScoreCounter::CarInstansiated)
      .Getter("enabled", [](const ScoreCounter* c) -> nlohmann::json {
        if (!c) return nullptr;
        return c->Enabled();
      });
}

void ScoreCounter::Start() {
  ProfileContext::Of(GetEngine()).Secure();
  StartRoutine(PickUpCar());
}

Routine ScoreCounter::PickUpCar() {
  co_await WaitSeconds{kPickUpDelay};
  TheCar = PlayerCar::Current(GetEngine());
  // Set even when no car was found, which is why FixedUpdate also tests the car itself.
  CarInstansiated = true;
}

void ScoreCounter::FixedUpdate() {
  if (!CarInstansiated) return;
  Object* car = TheCar.Get();
  if (!car) return;
  CountStep(car->GetTransform().Position(), PlayerCar::SpeedKmh(*car));
}

void ScoreCounter::CountStep(const glm::vec3& carPosition, float speedKmh) {
  // Without a marker object the distance is measured from the world origin.
  const glm::vec3 marker = other ? other->GetTransform().Position() : glm::vec3(0.f);
  dist = glm::distance(marker, carPosition);
  // Fractions are cut off, so 12.9 counts as 12. Moving out from 0 to 3 one unit per step adds 1 +
  // 2 + 3 = 6 to ResultDistance; standing still adds nothing.
  distance = TruncateToInt(dist);
  // The figure grows by the whole distance each time it crosses a unit, either way.
  if (distance != lastDistance) ResultDistance = SaturatingAdd(ResultDistance, distance);
  lastDistance = distance;
  // Divided anew from the running total, so no remainder is lost between steps: at 500 per point,
  // 1499 gives 2 and one more unit gives 3.
  ScoreFromDistance = ResultDistance / kDistancePerScore;
  ShowScore();
  // An infinite speed would be cut to the largest int and stay as the top speed for good.
  if (std::isfinite(speedKmh)) {
    const int speed = TruncateToInt(speedKmh);
    if (speed >= MaxSpeed) MaxSpeed = speed;
  }
}

void ScoreCounter::ShowScore() {
  if (Text* text = ScoreText.Get())
    text->text = std::to_string(SaturatingAdd(Score, ScoreFromDistance));
}

// Each half is cut to a whole number on its own: a score of 15 at 99.8 km/h gives 7 + 49 = 56.
int ScoreCounter::PassValue(int score, float speedKmh) {
  return SaturatingAdd(score / 2, TruncateToInt(speedKmh) / 2);
}

// Passes reported before the car is picked up are dropped, as there is no car speed to value them
// by.
void ScoreCounter::OnNearMiss(Object* player, int score, int side) {
  Object* car = TheCar.Get();
  if (!car) return;
  ApplyNearMiss(score, side, PlayerCar::SpeedKmh(*car));
}

void ScoreCounter::ApplyNearMiss(int score, int side, float speedKmh) {
  const int value = PassValue(score, speedKmh);
  // Side 1 is right and 0 is left. Another value gets no pop-up, but the pass still scores.
  Ref<Object> popUp = side == 1 ? RightCounterGO : side == 0 ? LeftCounterGO : Ref<Object>{};
  Text* popUpText = side == 1 ? RightCounterText.Get() : LeftCounterText.Get();
  if (Object* shown = popUp.Get()) {
    shown->SetActive(true);
    if (popUpText) popUpText->text = "+" + std::to_string(value);
    // Each pass hides its pop-up on its own clock, so a quick second pass hides with the first.
    StartRoutine(HidePopUp(popUp));
  }
  // The score label is not refreshed here; it catches up at the next CountStep.
  Score = SaturatingAdd(Score, value);
  if (AudioSource* sound = AddingScore.Get()) sound->Play();
}

// Takes the reference by value: the caller's own is a local that is gone when the wait ends.
Routine ScoreCounter::HidePopUp(Ref<Object> popUp) {
  co_await WaitSeconds{kPopUpSeconds};
  if (Object* o = popUp.Get()) o->SetActive(false);
}

// listener_ is both the handle for removal and the sign of being attached. Without the check a
// repeated enable would add a second listener and score each pass twice.
void ScoreCounter::OnEnable() {
  if (listener_) return;
  listener_ = GetScene().System<NearMissSource>().onNearMiss.AddListener(
      [this](Object* player, int score, int side) { OnNearMiss(player, score, side); });
}

void ScoreCounter::OnDisable() {
  if (!listener_) return;
  // The source may already be gone, so it is looked up and tested; the handle is dropped either
  // way.
  if (NearMissSource* source = GetScene().FindSystem<NearMissSource>())
    source->onNearMiss.RemoveListener(*listener_);
  listener_.reset();
}

void ScoreCounter::OnApplicationPause(bool paused) {
  ProfileContext::Of(GetEngine()).Secure().Flush();
}

}  // namespace gh
