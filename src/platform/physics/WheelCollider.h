// One wheel of a raycast vehicle, on a child object of the car's Rigidbody: the object's
// position is the top of the suspension, the wheel hangs below it by up to
// `suspensionDistance`. Motor and brake torque act on the wheel's own spin; the tyre
// turns that spin into grip against the ground, within its friction limits.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gh {

class Collider;
class Object;
class Rigidbody;
class WheelVehicle;

struct WheelColliderSettings {
  float radius = 0.34f;
  float width = 0.25f;              // tread width: the wheel stands on what is highest under it
  float suspensionDistance = 0.2f;  // travel, and the spring's free length
  float spring = 35000.f;           // N/m
  float damper = 4500.f;            // N·s/m
  float forwardStiffness = 1.f;     // longitudinal grip: friction coefficient on dry road
  float sidewaysStiffness = 1.f;    // lateral grip
  float slideFactor = 0.85f;        // grip left while the tyre slides (kinetic / static)
  float mass = 20.f;                // wheel mass, for its spin inertia
  float rollInfluence = 0.35f;      // 0: side forces act at the centre of mass height
};

// The contact of a grounded wheel, as the last step saw it.
struct WheelHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  glm::vec3 forwardDir{0.f, 0.f, 1.f};
  glm::vec3 sidewaysDir{1.f, 0.f, 0.f};
  Collider* collider = nullptr;  // valid for the frame
  float force = 0.f;             // suspension load, N
  float forwardSlip = 0.f;       // tyre spin against the road, ~-1..1 (positive: spinning)
  float sidewaysSlip = 0.f;      // sliding across the tyre, ~-1..1 (positive: to the right)
};

class WheelCollider : public Component {
  GH_COMPONENT(WheelCollider)
 public:
  explicit WheelCollider(WheelColliderSettings settings = {});
  ~WheelCollider() override;

  WheelColliderSettings settings;  // read by the world every step

  // --- inputs, NaN ignored
  float MotorTorque() const { return motorTorque_; }
  void SetMotorTorque(float newtonMetres);
  float BrakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float newtonMetres);  // negative reads as 0
  float SteerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees);  // positive turns towards the car's right (+X)

  // --- state after the last step
  bool IsGrounded() const { return grounded_; }
  float Rpm() const;
  float AngularVelocity() const { return omega_; }  // rad/s, positive rolls forward
  bool GetGroundHit(WheelHit& hit) const;
  // Centre and rotation of the wheel (steer, then spin) in world space.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;

  // The model the vehicle controller moves and spins with this wheel (may be empty).
  Ref<Object> wheelModel;

  Rigidbody* AttachedRigidbody() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class WheelVehicle;

  float motorTorque_ = 0.f;
  float brakeTorque_ = 0.f;
  float steerAngle_ = 0.f;

  // --- state kept by the world and the vehicle
  Rigidbody* body_ = nullptr;
  int index_ = -1;  // wheel index in the vehicle
  bool grounded_ = false;
  bool sliding_ = false;
  float omega_ = 0.f;
  float spin_ = 0.f;  // accumulated spin angle, radians
  WheelHit hit_;
  glm::vec3 posePosition_{0.f};
  glm::quat poseRotation_{1.f, 0.f, 0.f, 0.f};
  bool hasPose_ = false;
  bool registered_ = false;
};

}  // namespace gh
