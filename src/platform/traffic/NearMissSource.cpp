/*
 * Detects close passes between the player and traffic by following each car's position along and
 * across the player's travel from step to step. Observe raises an event for every pass Detect
 * returns. Detect keeps one track per slot, finds the sign change that marks a pass, then filters
 * it by control, height, lane, clearance and relative speed before scoring. Each call advances the
 * tracks, so it should run once per step.
 */
#include "platform/traffic/NearMissSource.h"

#include <algorithm>
#include <cmath>

namespace gh {

namespace {
constexpr float kKmhPerMs = 3.6f;
constexpr float kTravelFromSpeed = 3.f;  // m/s below which the heading stands for the travel

glm::vec3 Horizontal(glm::vec3 v, const glm::vec3& fallback = {0.f, 0.f, 1.f}) {
  v.y = 0.f;
  const float len = glm::length(v);
  return len > 1e-4f ? v / len : fallback;
}

glm::vec3 RightOf(const glm::vec3& forward) {
  return glm::cross(glm::vec3(0.f, 1.f, 0.f), forward);
}
}  // namespace

void NearMissSource::Observe(const NearMissPlayer& player, std::span<const NearMissCar> cars) {
  for (const NearMissPass& pass : Detect(player, cars)) {
    ++passCount_;
    onNearMiss.Raise(player.object, pass.score, pass.side);
  }
}

// Rejects a spin first, then compares nose and travel. The clamp keeps rounding just past 1 from
// making acos return NaN. Below the travel speed threshold Detect passes the heading as travel, so
// slip is then zero.
bool NearMissSource::InControl(const NearMissPlayer& player, const glm::vec3& travel) const {
  if (!std::isfinite(player.yawRate) || std::abs(player.yawRate) > settings.maxYawRate)
    return false;
  const glm::vec3 heading = Horizontal(player.forward, travel);
  const float slip = glm::degrees(std::acos(std::clamp(glm::dot(heading, travel), -1.f, 1.f)));
  return slip <= settings.maxSlipDegrees;
}

// Gap between the sides, negative when they overlap. Two parallel cars 2.8 m apart with half
// widths of 0.95 leave 0.9 m; a car turned square to the travel counts its half length instead.
float NearMissSource::SideClearance(const NearMissPlayer& player, const NearMissCar& car,
                                    float lateral, const glm::vec3& right) const {
  // Each body's half extent across the player's line of travel, from its own heading.
  auto across = [&right](const glm::vec3& forward, float halfLength, float halfWidth) {
    const glm::vec3 f = Horizontal(forward);
    return std::abs(glm::dot(f, right)) * halfLength +
           std::abs(glm::dot(RightOf(f), right)) * halfWidth;
  };
  return std::abs(lateral) - across(player.forward, player.halfLength, player.halfWidth) -
         across(car.forward, car.halfLength, car.halfWidth);
}

std::vector<NearMissPass> NearMissSource::Detect(const NearMissPlayer& player,
                                                 std::span<const NearMissCar> cars) {
  std::vector<NearMissPass> passes;
  const float playerSpeed = glm::length(glm::vec3(player.velocity.x, 0.f, player.velocity.z));
  const glm::vec3 heading = Horizontal(player.forward);
  const glm::vec3 travel =
      playerSpeed > kTravelFromSpeed ? Horizontal(player.velocity, heading) : heading;
  const glm::vec3 right = RightOf(travel);
  // Applied only at the crossing, so tracks stay up to date while the player is slow or sliding.
  const bool canScore =
      playerSpeed * kKmhPerMs >= settings.minPlayerSpeed && InControl(player, travel);

  for (const NearMissCar& car : cars) {
    if (car.slot >= tracks_.size()) tracks_.resize(car.slot + 1);
    Track& track = tracks_[car.slot];
    const glm::vec3 d = car.position - player.position;
    const float along = glm::dot(d, travel);
    const float lateral = glm::dot(d, right);
    const bool fresh = !track.seen || track.generation != car.generation;
    const Track before = track;
    track.generation = car.generation;
    track.along = along;
    track.lateral = lateral;
    track.seen = true;
    // The stored position belongs to no car or to the slot's former one, so a crossing can't be
    // judged until the next step.
    if (fresh) {
      track.scored = false;
      continue;
    }
    // Well clear ahead or behind: the next time it comes by is a new pass.
    if (std::abs(along) > settings.rearmDistance) {
      track.scored = false;
      continue;
    }
    // A pass is the moment the car goes from ahead of the player to behind, or back.
    const bool crossed =
        (before.along > 0.f) != (along > 0.f) && std::abs(before.along) <= settings.rearmDistance;
    if (!crossed || track.scored) continue;
    track.scored = true;  // whatever this pass was worth, it was the one pass of this car
    if (!car.eligible || !canScore) continue;
    if (std::abs(d.y) > settings.maxHeightDifference) continue;
    // Oncoming: coming the other way, or standing (a queue) facing the other way.
    const bool standing =
        glm::length(glm::vec3(car.velocity.x, 0.f, car.velocity.z)) < kTravelFromSpeed;
    // A standing car's velocity is too small to give a direction, so its heading decides.
    const bool oncoming = standing ? glm::dot(Horizontal(car.forward), travel) < 0.f
                                   : glm::dot(car.velocity, travel) < 0.f;
    if (oncoming && car.inOwnLane && player.inOwnLane) continue;
    // Interpolates to the moment the cars were level. From 2 m ahead to 1 m behind, t is 2/3, so a
    // lateral moving from 2.4 to 3.0 is 2.8 at the pass. The crossing test guarantees differing
    // values, so the divisor is not zero.
    const float t = before.along / (before.along - along);
    const float lateralAtPass = before.lateral + (lateral - before.lateral) * t;
    const float clearance = SideClearance(player, car, lateralAtPass, right);
    const float limit = oncoming ? std::max(settings.oncomingClearance, settings.maxClearance)
                                 : settings.maxClearance;
    // Zero or less means the bodies overlap sideways, which is no miss.
    if (clearance <= 0.f || clearance > limit) continue;
    const float relativeKmh =
        std::abs(glm::dot(player.velocity - car.velocity, travel)) * kKmhPerMs;
    if (relativeKmh < settings.minRelativeSpeed) continue;
    passes.push_back(
        {car.slot, Score(clearance, limit, relativeKmh), lateralAtPass < 0.f ? 0 : 1, clearance});
  }
  return passes;
}

// Closeness gives up to 60 points and pace up to 30 on a base of 10. At 0.45 m of a 0.9 m limit
// and 100 of 200 km/h that is 10 + 30 + 15 = 55. The floor on the limit avoids dividing by zero.
int NearMissSource::Score(float clearance, float limit, float relativeSpeedKmh) const {
  const float closeness = 1.f - std::clamp(clearance / std::max(limit, 0.01f), 0.f, 1.f);
  const float pace = std::clamp(relativeSpeedKmh / settings.fullScoreSpeed, 0.f, 1.f);
  return 10 + static_cast<int>(std::lround(60.f * closeness + 30.f * pace));
}

}  // namespace gh
