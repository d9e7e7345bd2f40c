// A body moved by the physics world: dynamic (forces, gravity, collisions) or kinematic
// (moved by MovePosition/MoveRotation, pushes dynamic bodies). Its shape is the compound
// of the colliders on its object and below (down to the next Rigidbody); wheel colliders
// below it make it a raycast vehicle. After each step the object's transform follows it.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/PhysicsTypes.h"

class btCompoundShape;
class btRigidBody;

namespace gh {

class Collider;
class PhysicsWorld;
class WheelCollider;
class WheelVehicle;

struct RigidbodySettings {
  float mass = 1.f;
  float drag = 0.f;           // linear damping per second, 0..1
  float angularDrag = 0.05f;  // angular damping per second, 0..1
  bool useGravity = true;
  bool isKinematic = false;
  bool interpolate = false;                 // render-frame poses blend between the last two steps
  std::optional<glm::vec3> centerOfMass{};  // local; unset: from the colliders' volumes
};

class Rigidbody final : public Component {
  GH_COMPONENT(Rigidbody)
 public:
  explicit Rigidbody(RigidbodySettings settings = {});
  ~Rigidbody() override;

  // --- settings (a change takes effect at once, or at the next step for the shape)
  float Mass() const { return settings_.mass; }
  void SetMass(float mass);
  bool IsKinematic() const { return settings_.isKinematic; }
  void SetKinematic(bool kinematic);
  float Drag() const { return settings_.drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return settings_.angularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return settings_.useGravity; }
  void SetUseGravity(bool use);
  bool Interpolate() const { return settings_.interpolate; }
  void SetInterpolate(bool interpolate) { settings_.interpolate = interpolate; }
  // Local centre of mass (relative to the object); setting it overrides the computed one.
  glm::vec3 CenterOfMass() const;
  void SetCenterOfMass(const glm::vec3& local);
  void ResetCenterOfMass();
  glm::vec3 WorldCenterOfMass() const;
  // The body's own pose as the last step left it (the object's transform may show an
  // interpolated one between steps).
  glm::vec3 Position() const;
  glm::quat Rotation() const;

  // --- motion. NaN or infinite arguments are ignored.
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 AngularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& angular);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  // Kinematic bodies: reach this pose at the end of the next step (velocity follows).
  // Dynamic bodies: teleport there.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  // --- sleeping
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // --- the colliders making up the body's shape, in compound order (set up by the world)
  std::span<Collider* const> Colliders() const { return colliders_; }
  // --- vehicle wheels, set up by the world
  std::span<WheelCollider* const> Wheels() const { return wheels_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class WheelVehicle;

  btRigidBody* Body() const;  // builds pending structure first; null when not in a world
  void SettleVelocity() const;
  void ApplySettings();

  RigidbodySettings settings_;

  // --- state kept by the world
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<WheelVehicle> vehicle_;
  std::vector<Collider*> colliders_;  // compound children, in child order
  std::vector<WheelCollider*> wheels_;
  PhysicsHandle handle_;
  glm::vec3 com_{0.f};  // local centre of mass the body was built with
  bool dirty_ = true;
  bool wheelsDirty_ = true;
  // Pose of the object as this body last wrote it (a different pose means a teleport).
  glm::vec3 writtenPosition_{0.f};
  glm::quat writtenRotation_{1.f, 0.f, 0.f, 0.f};
  // Poses of the last two steps, for interpolation.
  glm::vec3 previousPosition_{0.f}, currentPosition_{0.f};
  glm::quat previousRotation_{1.f, 0.f, 0.f, 0.f}, currentRotation_{1.f, 0.f, 0.f, 0.f};
  // Velocities before the step (collision reports).
  glm::vec3 preStepVelocity_{0.f}, preStepAngular_{0.f};
  // A kinematic body nothing could touch rests in Bullet: its broadphase bounds lag its pose
  // until a query or something moving comes near.
  bool boundsStale_ = false;
  glm::vec3 restingMin_{0.f}, restingMax_{0.f};  // its bounds where it rests (queries)
  // Its velocity is then worked out when read, from its last poses (centre of mass).
  struct KinematicPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  };
  KinematicPose kinematicPoses_[3];  // two steps ago, a step ago, now
  float kinematicStep_ = 0.f;
  mutable bool velocityStale_ = false;
  std::optional<glm::vec3> kinematicTarget_;
  std::optional<glm::quat> kinematicRotation_;
};

}  // namespace gh
