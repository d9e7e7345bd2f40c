// The run counter of a career run: a distance figure from the car's movement against a
// fixed marker, the near-miss score from the traffic's near-miss source, and the top
// speed. It shows the running score and a "+points" pop-up on the side of each near miss.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gh {

class AudioSource;
class Text;

class ScoreCounter : public Component {
  GH_COMPONENT(ScoreCounter)
 public:
  static constexpr float kPickUpDelay = 0.5f;   // seconds before the car is picked up
  static constexpr float kPopUpSeconds = 0.9f;  // a near-miss pop-up stays this long
  static constexpr int kDistancePerScore = 500;

  // --- scene references
  Ref<Object> other;  // the distance marker; it stays where the scene puts it
  Ref<Text> ScoreText;
  Ref<Object> LeftCounterGO, RightCounterGO;
  Ref<Text> LeftCounterText, RightCounterText;
  Ref<AudioSource> AddingScore;

  // --- the run's figures (saturating at the 32-bit maximum)
  float dist = 0.f;      // marker to car in the last counted step, metres
  int distance = 0;      // dist truncated toward zero
  int lastDistance = 0;  // the previous step's distance
  int ResultDistance = 0;
  int ScoreFromDistance = 0;         // ResultDistance / 500
  int Score = 0;                     // near-miss score
  int MaxSpeed = 0;                  // km/h
  int BestScore = 0, BestSpeed = 0;  // loaded and saved by the settlement

  Ref<Object> TheCar;
  bool CarInstansiated = false;

  // --- the rules, callable on their own (tests drive them with scripted cars)
  // One counted physics step with the car at `carPosition` doing `speedKmh`.
  void CountStep(const glm::vec3& carPosition, float speedKmh);
  // The near-miss event handler; `player` is ignored.
  void OnNearMiss(Object* player, int score, int side);
  // The near miss of a car going `speedKmh`: pop-up, score, sound.
  void ApplyNearMiss(int score, int side, float speedKmh);
  // score / 2 + trunc(speed) / 2.
  static int PassValue(int score, float speedKmh);
  bool IsSubscribed() const { return listener_.has_value(); }

  void Start() override;
  void FixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  static void Reflect(TypeBuilder<ScoreCounter>& t);

 private:
  Routine PickUpCar();
  Routine HidePopUp(Ref<Object> popUp);
  void ShowScore();

  std::optional<ListenerId> listener_;
};

}  // namespace gh
