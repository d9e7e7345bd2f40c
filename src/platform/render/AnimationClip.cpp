/*
 * Samples keyframed tracks at a point in time and writes the result to transforms. Sample maps the
 * requested time into the clip, resolves each track's path below the root, and evaluates position,
 * rotation and scale independently.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace gh {

namespace {

template <typename T>
float LastTime(const std::vector<Keyframe<T>>& keys) {
  return keys.empty() ? 0.f : keys.back().time;
}

glm::vec3 Blend(const glm::vec3& a, const glm::vec3& b, float t) {
  return glm::mix(a, b, t);
}
glm::quat Blend(const glm::quat& a, const glm::quat& b, float t) {
  return glm::slerp(a, b, t);
}

// Needs at least one key, with times ascending; Sample skips empty channels. The two early returns
// ensure that the search finds a key with another before it. Keys at 1 and 3 sampled at 1.5 blend
// with t = 0.25.
template <typename T>
T Evaluate(const std::vector<Keyframe<T>>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe<T>& k) { return t < k.time; });
  const auto prev = next - 1;
  const float span = next->time - prev->time;
  const float t = span > 1e-6f ? (time - prev->time) / span : 1.f;
  return Blend(prev->value, next->value, t);
}

}  // namespace

float AnimationClip::Length() const {
  float length = 0.f;
  for (const AnimationTrack& t : tracks_)
    length = std::max({length, LastTime(t.position), LastTime(t.rotation), LastTime(t.scale)});
  // The floor keeps the length usable as a divisor, both for fmod in Sample and for a normalised
  // time.
  return std::max(length, 1e-4f);
}

// The reference points into a vector, so adding another track may invalidate it.
AnimationTrack& AnimationClip::Track(std::string path) {
  for (AnimationTrack& t : tracks_)
    if (t.path == path) return t;
  tracks_.push_back({std::move(path), {}, {}, {}});
  return tracks_.back();
}

void AnimationClip::Sample(Transform& root, float seconds) const {
  const float length = Length();
  float time = seconds;
  if (loop_) {
    time = std::fmod(seconds, length);
    // fmod keeps the sign of its input: -0.5 in a 2 second clip becomes 1.5.
    if (time < 0.f) time += length;
  } else {
    time = std::clamp(seconds, 0.f, length);
  }
  for (const AnimationTrack& track : tracks_) {
    Transform* target = track.path.empty() ? &root : root.Find(track.path);
    if (!target) continue;
    if (!track.position.empty()) target->SetLocalPosition(Evaluate(track.position, time));
    if (!track.rotation.empty()) target->SetLocalRotation(Evaluate(track.rotation, time));
    if (!track.scale.empty()) target->SetLocalScale(Evaluate(track.scale, time));
  }
}

}  // namespace gh
