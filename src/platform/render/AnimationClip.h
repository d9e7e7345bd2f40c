// A named animation: keyframed local position, rotation and scale of transforms found by
// path below the animated object ("" is the object itself), linearly interpolated.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/core/Resources.h"

namespace gh {

class Transform;

template <typename T>
struct Keyframe {
  float time = 0.f;  // seconds
  T value{};
};

struct AnimationTrack {
  std::string path;  // below the animated object, "a/b"; empty for the object itself
  std::vector<Keyframe<glm::vec3>> position;
  std::vector<Keyframe<glm::quat>> rotation;
  std::vector<Keyframe<glm::vec3>> scale;
};

class AnimationClip : public Asset {
 public:
  explicit AnimationClip(std::string name, bool loop = false)
      : name_(std::move(name)), loop_(loop) {}

  const std::string& Name() const { return name_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // The last key time of every track (at least a tiny positive length).
  float Length() const;

  AnimationTrack& Track(std::string path);  // finds or adds
  const std::vector<AnimationTrack>& Tracks() const { return tracks_; }

  // Writes the pose at `seconds` (wrapped when looping, else clamped) onto the
  // transforms below `root`; tracks whose path is missing are skipped.
  void Sample(Transform& root, float seconds) const;

 private:
  std::string name_;
  bool loop_;
  std::vector<AnimationTrack> tracks_;
};

}  // namespace gh
