// Camera shakes on top of whatever moves the camera (`engine.Require<CameraShakeService>()`):
// each ShakeOnce fades in, then out, moving and turning the camera by smooth noise whose
// size is the magnitude and whose speed is the roughness. The offset is added after the
// frame's LateUpdate and taken off again before the next frame, so it never accumulates.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"

namespace gh {

class Engine;
class Object;

struct CameraShakeSettings {
  glm::vec3 positionInfluence{0.15f, 0.15f, 0.15f};  // metres per unit of magnitude
  glm::vec3 rotationInfluence{1.f, 1.f, 1.f};        // degrees per unit of magnitude
};

class CameraShakeService : public EngineService {
 public:
  explicit CameraShakeService(Engine& engine, CameraShakeSettings settings = {});

  // One shake: grows over `fadeIn` seconds and dies away over `fadeOut`. Bad values
  // (not numbers, negative) are ignored.
  void ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
  std::size_t ActiveShakes() const { return shakes_.size(); }
  int ShakeCount() const { return started_; }  // every ShakeOnce taken so far

  // The object moved: the one set, else the active player camera's object.
  void SetTarget(Object* target) { target_.Reset(target); }
  Object* Target() const;
  // The offset applied this frame (zero when calm).
  glm::vec3 PositionOffset() const { return position_; }
  glm::vec3 RotationOffset() const { return rotation_; }  // degrees, about X, Y, Z

  void BeginFrame() override;
  void LateUpdate(float dt) override;

 private:
  struct Shake {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0.f;
    float tick;
  };

  Engine& engine_;
  CameraShakeSettings settings_;
  std::vector<Shake> shakes_;
  Ref<Object> target_;
  Ref<Object> applied_;  // where the offset sits now
  glm::vec3 position_{0.f};
  glm::vec3 rotation_{0.f};
  glm::quat appliedRotation_{1.f, 0.f, 0.f, 0.f};
  int started_ = 0;
};

}  // namespace gh
