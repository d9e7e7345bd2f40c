/*
 * Holds the inputs of one wheel and hands out the state that the vehicle's step leaves in it.
 * Enabling adds the wheel to the physics world, and disabling or destroying it takes it out again.
 * The setters only store values, which WheelVehicle reads in a later step, so a getter shows no
 * effect until then.
 */
#include "platform/physics/WheelCollider.h"

#include <cmath>
#include <numbers>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace gh {

WheelCollider::WheelCollider(WheelColliderSettings s) : settings(s) {}

WheelCollider::~WheelCollider() {
  // registered_ is still set only when OnDisable has not run, so the wheel is not removed twice.
  if (PhysicsWorld* world = registered_ ? GetScene().FindSystem<PhysicsWorld>() : nullptr)
    world->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
  GetScene().System<PhysicsWorld>().AddWheel(*this);
  registered_ = true;
}

void WheelCollider::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>()) world->RemoveWheel(*this);
}

void WheelCollider::SetMotorTorque(float newtonMetres) {
  if (std::isfinite(newtonMetres)) motorTorque_ = newtonMetres;
}

void WheelCollider::SetBrakeTorque(float newtonMetres) {
  if (std::isfinite(newtonMetres)) brakeTorque_ = std::max(newtonMetres, 0.f);
}

void WheelCollider::SetSteerAngle(float degrees) {
  if (std::isfinite(degrees)) steerAngle_ = degrees;
}

float WheelCollider::Rpm() const {
  // From rad/s to turns per minute: 62.8 * 60 / 6.283 is about 600.
  return omega_ * 60.f / (2.f * std::numbers::pi_v<float>);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  if (hasPose_) {
    position = posePosition_;
    rotation = poseRotation_;
    return;
  }
  // Not simulated yet: hanging at full travel below the suspension top, unsteered.
  const Transform& t = GetTransform();
  rotation = t.Rotation();
  position = t.Position() - t.Up() * settings.suspensionDistance;
}

}  // namespace gh
