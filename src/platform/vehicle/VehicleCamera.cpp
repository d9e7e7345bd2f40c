/*
 * Computes a wanted view of the followed car each frame and puts the camera's transform there.
 * Update handles the mode keys; LateUpdate finds the car, asks Desired for the view of the current
 * mode and either eases towards it (chase) or takes it as it is. A change of mode or target sets
 * snap_, which makes the next view jump into place. Enabling the component makes it the registry's
 * active player camera.
 */
#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/render/Camera.h"

namespace gh {

namespace {

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  if (glm::dot(direction, direction) < 1e-10f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  const glm::vec3 f = glm::normalize(direction);
  // Looking straight along up leaves the roll undefined, so world Z takes its place. The view from
  // above passes the car's heading as up for the same reason.
  const glm::vec3 u = std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
  return glm::quatLookAt(-f, u);  // +Z along the direction
}

glm::vec3 Flat(const glm::vec3& v) {
  const glm::vec3 flat(v.x, 0.f, v.z);
  return glm::dot(flat, flat) > 1e-8f ? glm::normalize(flat) : glm::vec3(0.f, 0.f, 1.f);
}

// Share of the remaining gap to close in dt, independent of frame rate: two half steps end where
// one whole step does. A rate of 8 at 1/60 s closes about 12.5 %.
float Blend(float rate, float dt) {
  return 1.f - std::exp(-std::max(rate, 0.f) * std::max(dt, 0.f));
}

}  // namespace

const char* CameraModeName(CameraMode mode) {
  switch (mode) {
    case CameraMode::TPS:
      return "TPS";
    case CameraMode::FPS:
      return "FPS";
    case CameraMode::WHEEL:
      return "WHEEL";
    case CameraMode::FIXED:
      return "FIXED";
    case CameraMode::CINEMATIC:
      return "CINEMATIC";
    case CameraMode::TOP:
      return "TOP";
  }
  return "TPS";
}

VehicleCamera::VehicleCamera(VehicleCameraSettings settings) : settings_(settings) {}

void VehicleCamera::Reflect(TypeBuilder<VehicleCamera>& t) {
  t.Method("ChangeCamera", &VehicleCamera::ChangeCamera)
      .Getter("cameraMode",
              [](const VehicleCamera* c) {
                return c ? nlohmann::json(CameraModeName(c->Mode())) : nullptr;
              })
      .Getter("Mode", [](const VehicleCamera* c) {
        return c ? nlohmann::json(static_cast<int>(c->Mode())) : nullptr;
      });
}

void VehicleCamera::SetMode(CameraMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // Without this the chase view would glide in from wherever the previous mode left the camera.
  snap_ = true;
  modeChanged.Raise(mode);
}

void VehicleCamera::ChangeCamera() {
  SetMode(static_cast<CameraMode>((static_cast<int>(mode_) + 1) % kCameraModeCount));
}

VehicleController* VehicleCamera::Target() const {
  if (VehicleController* set = target_.Get()) return set;
  const auto* registry = GetEngine().Find<VehicleRegistry>();
  return registry ? registry->PlayerVehicle() : nullptr;
}

void VehicleCamera::SetTarget(VehicleController* target) {
  target_.Reset(target);
  snap_ = true;
}

Camera* VehicleCamera::GetCamera() const {
  return GetComponent<Camera>();
}

void VehicleCamera::OnEnable() {
  GetEngine().Require<VehicleRegistry>().SetActivePlayerCamera(this);
}

void VehicleCamera::OnDisable() {
  auto* registry = GetEngine().Find<VehicleRegistry>();
  // Another camera may have become the active one since; its entry must not be cleared.
  if (registry && registry->ActivePlayerCamera() == this) registry->SetActivePlayerCamera(nullptr);
}

void VehicleCamera::Update() {
  if (!settings_.useKeys) return;
  const Input* input = GetEngine().Find<Input>();
  if (input && (input->GetKeyDown(Key::C) ||
                (input->GamepadConnected() && input->GamepadButtonDown(GamepadButton::Y))))
    ChangeCamera();
}

// Advances state as well as reading it: the orbit angle grows by dt and the fixed spot may move,
// so call it once per frame.
VehicleCamera::View VehicleCamera::Desired(const VehicleController& car, float dt) {
  const Transform& t = car.GetTransform();
  const glm::vec3 p = t.Position();
  const glm::quat r = t.Rotation();
  const glm::vec3 up(0.f, 1.f, 0.f);
  View v;
  switch (mode_) {
    case CameraMode::TPS: {
      const glm::vec3 back = Flat(t.Forward());
      const float distance = settings_.distance + car.SpeedKmh() * settings_.speedPullBack;
      v.position = OverCars(car, p - back * distance + up * settings_.height);
      v.rotation = LookRotation(p + up * 1.f - v.position, up);
      break;
    }
    case CameraMode::FPS: {
      const Transform* eye = t.Find("DriverCamera");
      v.position = eye ? eye->Position() : p + r * settings_.driverEye;
      v.rotation = eye ? eye->Rotation() : r;
      break;
    }
    case CameraMode::WHEEL:
      v.position = p + r * settings_.wheelView;
      v.rotation = r;
      break;
    case CameraMode::FIXED: {
      // With the default distance of 60 the new spot lies 36 ahead, 6 to the right and 2.5 up,
      // well inside the limit, so it holds until the car has passed and left it behind.
      if (snap_ || glm::length(fixedSpot_ - p) > settings_.fixedDistance) {
        const glm::vec3 ahead = Flat(t.Forward());
        const glm::vec3 side = glm::cross(up, ahead);  // the car's right
        fixedSpot_ = p + ahead * (settings_.fixedDistance * 0.6f) + side * 6.f + up * 2.5f;
      }
      v.position = fixedSpot_;
      v.rotation = LookRotation(p - fixedSpot_, up);
      break;
    }
    case CameraMode::CINEMATIC: {
      orbitAngle_ = std::fmod(orbitAngle_ + settings_.orbitSpeed * dt, 360.f);
      const float a = glm::radians(orbitAngle_);
      v.position = p + glm::vec3(std::sin(a), 0.f, std::cos(a)) * settings_.orbitRadius + up * 2.5f;
      v.rotation = LookRotation(p + up * 0.8f - v.position, up);
      break;
    }
    case CameraMode::TOP:
      v.position = p + up * settings_.topHeight;
      // The car's heading is the up direction, so it points to the top of the screen.
      v.rotation = LookRotation(-up, Flat(t.Forward()));
      break;
  }
  return v;
}

glm::vec3 VehicleCamera::OverCars(const VehicleController& car, const glm::vec3& position) const {
  // A car queued close behind would otherwise fill the screen from inside: the camera
  // rises over it and looks down at the player's car. Only bodies count: the road, rails
  // and scenery never move the camera.
  const PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>();
  if (!world) return position;
  const glm::vec3 pivot = car.GetTransform().Position() + glm::vec3(0.f, 1.f, 0.f);
  const Rigidbody* mine = car.GetObject().GetComponent<Rigidbody>();
  // Tests the line from a point 1 above the car's origin to the camera, plus 0.4 beyond it so that
  // a body just behind the camera counts too.
  const auto blocked = [&](const glm::vec3& at) {
    const glm::vec3 to = at - pivot;
    const float length = glm::length(to);
    if (length < 1e-3f) return false;
    return world->RayTouchesBody(pivot, to / length, length + 0.4f, mine);
  };
  // Tries the original height first, then climbs: the defaults give six heights from 0 to 4 above
  // it. If all are blocked, the original position is used.
  for (int step = 0; step <= settings_.riseSteps; ++step) {
    const glm::vec3 at =
        position + glm::vec3(0.f, settings_.riseStep * static_cast<float>(step), 0.f);
    if (!blocked(at)) return at;
  }
  return position;
}

void VehicleCamera::LateUpdate() {
  const VehicleController* car = Target();
  if (!car) return;
  const float dt = GetEngine().GetTime().UnscaledDeltaTime();
  const View target = Desired(*const_cast<VehicleController*>(car), dt);
  // Only the chase view is eased; the eye and wheel views are fixed to the car and would lag
  // behind it.
  const bool smooth = mode_ == CameraMode::TPS && !snap_;
  if (smooth) {
    view_.position = glm::mix(view_.position, target.position, Blend(settings_.followRate, dt));
    view_.rotation = glm::slerp(view_.rotation, target.rotation, Blend(settings_.rotationRate, dt));
  } else {
    view_ = target;
  }
  // Cleared after Desired, which reads it for the fixed spot. With no car the method returns
  // earlier, so a pending jump waits for one.
  snap_ = false;
  Transform& mine = GetTransform();
  mine.SetPosition(view_.position);
  mine.SetRotation(view_.rotation);
}

}  // namespace gh
