/*
 * Finds close passes by comparing where a car lies along the player's heading now and at the
 * previous step. Detect keeps that history by slot and returns the passes; Observe counts and
 * raises them. Detect overwrites the history, so a second call with the same step finds no
 * crossing.
 */
#include "platform/traffic/NearMissSource.h"

#include <algorithm>
#include <cmath>

namespace gh {

namespace {
constexpr float kKmhPerMs = 3.6f;

glm::vec3 Horizontal(glm::vec3 v) {
  v.y = 0.f;
  const float len = glm::length(v);
  return len > 1e-4f ? v / len : glm::vec3(0.f, 0.f, 1.f);
}
}  // namespace

void NearMissSource::Observe(const NearMissPlayer& player, std::span<const NearMissCar> cars) {
  for (const NearMissPass& pass : Detect(player, cars)) {
    ++passCount_;
    onNearMiss.Raise(player.object, pass.score, pass.side);
  }
}

std::vector<NearMissPass> NearMissSource::Detect(const NearMissPlayer& player,
                                                 std::span<const NearMissCar> cars) {
  std::vector<NearMissPass> passes;
  const glm::vec3 forward = Horizontal(player.forward);
  // Up cross forward: heading +Z gives right = +X.
  const glm::vec3 right = glm::cross(glm::vec3(0.f, 1.f, 0.f), forward);
  const float playerKmh = glm::length(player.velocity) * kKmhPerMs;

  for (const NearMissCar& car : cars) {
    if (car.slot >= tracks_.size()) tracks_.resize(car.slot + 1);
    Track& track = tracks_[car.slot];
    const glm::vec3 d = car.position - player.position;
    const float along = glm::dot(d, forward);
    const float lateral = glm::dot(d, right);
    const bool fresh = !track.seen || track.generation != car.generation;
    const Track before = track;
    // Stored before any test, so a rejected car still leaves a current position for the next step.
    // A fresh car has no usable history and cannot pass yet.
    track = {car.generation, along, lateral, true};
    if (fresh || !car.eligible) continue;
    // A pass is the moment the car goes from one side of the player's nose line to the other.
    const bool crossed = (before.along > 0.f) != (along > 0.f);
    if (!crossed) continue;
    // Finds the side distance at the crossing itself. From 3 ahead to 1 behind, t is 0.75, so
    // lateral 2.0 to 2.4 gives 2.3. The sign change keeps the divisor from being zero.
    const float t = before.along / (before.along - along);
    const float lateralAtPass = before.lateral + (lateral - before.lateral) * t;
    const float gap = std::abs(lateralAtPass) - player.halfWidth - car.halfWidth;
    // No gap means the cars overlap sideways, which is not a miss.
    if (gap <= 0.f || gap > settings.maxGap) continue;
    if (std::abs(d.y) > settings.maxHeightDifference) continue;
    const float relativeKmh =
        std::abs(glm::dot(player.velocity - car.velocity, forward)) * kKmhPerMs;
    if (playerKmh < settings.minPlayerSpeed || relativeKmh < settings.minRelativeSpeed) continue;
    passes.push_back({car.slot, Score(gap, relativeKmh), lateralAtPass < 0.f ? 0 : 1});
  }
  return passes;
}

int NearMissSource::Score(float gap, float relativeSpeedKmh) const {
  const float closeness = 1.f - std::clamp(gap / settings.maxGap, 0.f, 1.f);
  const float pace = std::clamp(relativeSpeedKmh / settings.fullScoreSpeed, 0.f, 1.f);
  // A gap of 0.55 out of 2.2 earns 45 and 110 out of 220 km/h earns 15, giving 70 in all.
  return 10 + static_cast<int>(std::lround(60.f * closeness + 30.f * pace));
}

}  // namespace gh
