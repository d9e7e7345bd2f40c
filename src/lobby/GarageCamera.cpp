/*
 * Orbits a camera around a focus object and eases it towards wanted angles, distance and focus
 * position. Input and SetTargetAndRotation change only the wanted values; LateUpdate glides the
 * focus, then one of the two move methods reads input and ends in PlaceOnOrbit, which moves the
 * camera. timerResetTime decides whether that happens: it is refilled by a press or a new target
 * and runs down after it, and at zero the camera just looks at the focus. Init must run first, as
 * it records the defaults that ResetTarget restores.
 */
#include "lobby/GarageCamera.h"

#include <algorithm>
#include <cmath>

#include "lobby/CameraDragController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace gh {

namespace {

// Gives 0 to 180 degrees without a sign, and 0 when either vector has almost no length. The clamp
// keeps rounding from pushing the cosine past 1, where acos gives NaN.
float UnsignedAngle(glm::vec3 a, glm::vec3 b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0.f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)));
}

glm::quat FromPitchYaw(float pitchDeg, float yawDeg) {
  // Yaw applied last, as the engine's Euler angles are.
  return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0));
}

// Blends the components and normalises the sum; a t above 1 lands on `to` instead of passing it.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
  t = std::clamp(t, 0.f, 1.f);
  if (glm::dot(from, to) < 0.f) to = -to;  // the short way round
  return glm::normalize(from * (1.f - t) + to * t);
}

}  // namespace

GarageCamera* GarageCamera::Instance(const Engine& engine) {
  return engine.Instance<GarageCamera>();
}

void GarageCamera::Awake() {
  GetEngine().SetInstance(this);
  if (!thisCamera) thisCamera = GetComponent<Camera>();
}

void GarageCamera::Start() {
  Init();
  isEditor = !IsMobile(GetEngine().Platform());
}

CameraDragController& GarageCamera::DragArea() const {
  return CameraDragController::Instance(GetEngine());
}

void GarageCamera::Init() {
  Transform& self = GetTransform();
  // The made focus sits `distance` straight ahead, so the view does not jump. This needs the
  // configured distance, which is replaced by the measured one below.
  if (!target) {
    Object& made = GetScene().CreateObject("Cam Target");
    made.GetTransform().SetPosition(self.Position() + self.Forward() * distance);
    target = &made;
  }
  const glm::vec3 focus = target->GetTransform().Position();
  defaultTargetPosition = currentTargetPosition = desiredTargetPosition = focus;
  // SetTargetAndRotation overwrites the range and ResetTarget puts this copy back. Running Init
  // again during a close-up would store the close-up range as the default.
  defaultMinDistance = minDistance;
  defaultMaxDistance = maxDistance;
  distance = currentDistance = desiredDistance = glm::distance(self.Position(), focus);
  position = self.Position();
  rotation = currentRotation = desiredRotation = self.Rotation();
  xDeg = UnsignedAngle(glm::vec3(1, 0, 0), self.Right());
  yDeg = UnsignedAngle(glm::vec3(0, 1, 0), self.Up());
}

void GarageCamera::ResetTarget() {
  // A full timer keeps LateUpdate on the orbit path, so the glide back runs without a press.
  timerResetTime = kHeldTimer;
  desiredDistance = kResetDistance;
  isTargetReset = true;
  desiredTargetPosition = defaultTargetPosition;
  maxDistance = defaultMaxDistance;
  minDistance = defaultMinDistance;
}

void GarageCamera::SetTargetAndRotation(glm::vec3 rot, Object* focus, float wantedDistance,
                                        bool defaultMinMaxDistance) {
  timerResetTime = kHeldTimer;
  isTargetReset = false;
  // The axes cross over: rot holds Euler angles in degrees, its y being the yaw kept in xDeg and
  // its x the pitch kept in yDeg.
  xDeg = rot.y;
  yDeg = rot.x;
  // The position is read once, so the camera does not follow a focus object that moves later.
  desiredTargetPosition = focus ? focus->GetTransform().Position() : defaultTargetPosition;
  desiredDistance = wantedDistance;
  if (defaultMinMaxDistance) {
    maxDistance = defaultMaxDistance;
    minDistance = defaultMinDistance;
  } else {
    maxDistance = kCloseUpMaxDistance;
    minDistance = kCloseUpMinDistance;
  }
}

float GarageCamera::ClampAngle(float angle, float min, float max) {
  // Wraps by one turn at most before clamping: 370 becomes 10.
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return std::clamp(angle, min, max);
}

void GarageCamera::ApplyTurnLimits() {
  xDeg = std::fmod(xDeg, 360.f);
  yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  // The first turn after SetTargetAndRotation leaves that view for the default focus. ResetTarget
  // sets the flag, so further turns skip this and keep the distance the player has zoomed to.
  if (!isTargetReset) ResetTarget();
}

void GarageCamera::DoEditorMove() {
  const Input& input = GetEngine().Require<Input>();
  CameraDragController& area = DragArea();
  if (area.isPressing) {
    xDeg += input.GetAxis("Mouse X") * xSpeed * 0.1f;
    yDeg -= input.GetAxis("Mouse Y") * ySpeed * 0.1f;
    ApplyTurnLimits();
  }
  if (const float steps = area.TakeScroll(); steps != 0.f) {
    // Zoom scales with distance: with a wheelZoomStep of 0.1, one step at distance 6 moves 0.6
    // closer.
    desiredDistance -= steps * wheelZoomStep * std::abs(desiredDistance);
    // Wheel steps come without a press, so the timer is topped up here to let the zoom play out.
    timerResetTime = std::max(timerResetTime, kHeldTimer);
  }
  PlaceOnOrbit();
}

void GarageCamera::DoMobileMove() {
  const Input& input = GetEngine().Require<Input>();
  const bool pressed = DragArea().isPressing;
  const float step = GetEngine().GetTime().FixedDeltaTime();
  if (input.TouchCount() >= 2 && pressed) {
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    const glm::vec2 aPrev = a.position - a.deltaPosition;
    const glm::vec2 bPrev = b.position - b.deltaPosition;
    prevTouchDeltaMag = glm::length(aPrev - bPrev);
    TouchDeltaMag = glm::length(a.position - b.position);
    // Negative when the fingers spread: a gap going from 100 to 120 gives -20, which shortens the
    // distance and zooms in.
    deltaMagDiff = prevTouchDeltaMag - TouchDeltaMag;
    desiredDistance += deltaMagDiff * step * zoomRate * 0.0025f * std::abs(desiredDistance);
  }
  if (input.TouchCount() >= 1 && pressed && input.GetTouch(0).phase == TouchPhase::Moved) {
    const glm::vec2 move = input.GetTouch(0).deltaPosition;
    xDeg += move.x * xSpeed * 0.002f;
    yDeg -= move.y * ySpeed * 0.002f;
    ApplyTurnLimits();
  }
  PlaceOnOrbit();
}

void GarageCamera::PlaceOnOrbit() {
  Transform& self = GetTransform();
  const float step = GetEngine().GetTime().FixedDeltaTime();
  desiredRotation = FromPitchYaw(yDeg, xDeg);
  // Read before SetRotation, because the orbit position below also starts from this frame's old
  // rotation.
  currentRotation = self.Rotation();
  rotation = Nlerp(currentRotation, desiredRotation, step * rotationSpeedMultiplier);
  self.SetRotation(rotation);
  // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
  // not allow.
  desiredDistance = std::clamp(desiredDistance, minDistance, std::max(minDistance, maxDistance));
  currentDistance +=
      (desiredDistance - currentDistance) * std::clamp(step * zoomDampening, 0.f, 1.f);
  const glm::vec3 orbit =
      Nlerp(currentRotation, desiredRotation, step * zoomDampening) * glm::vec3(0, 0, 1);
  // The camera stands behind the focus along its view: facing +Z at distance 4 with no offset, it
  // is at z = -4 from the focus.
  position = target->GetTransform().Position() - orbit * currentDistance - targetOffset;
  self.SetPosition(position);
}

void GarageCamera::LateUpdate() {
  if (!target) return;  // the focus object was removed from the scene
  const float dt = GetEngine().GetTime().DeltaTime();
  // A frame of 0.02 s covers a tenth of the remaining way; from 0.2 s up the focus lands exactly
  // on its goal.
  const float k = std::clamp(dt * 5.f, 0.f, 1.f);
  currentTargetPosition += (desiredTargetPosition - currentTargetPosition) * k;
  // The focus object is rewritten every frame, so to move it, change desiredTargetPosition and not
  // its transform.
  target->GetTransform().SetPosition(currentTargetPosition);

  if (DragArea().isPressing) {
    timerResetTime = std::max(0.f, kHeldTimer - dt);
  } else if (timerResetTime > 0.f) {
    timerResetTime = std::max(0.f, timerResetTime - dt);
  }
  if (timerResetTime <= 0.f) {
    GetTransform().LookAt(target->GetTransform().Position());
    return;
  }
  const Input& input = GetEngine().Require<Input>();
  // A touch on a non-mobile platform still takes the touch path.
  if (isEditor && input.TouchCount() == 0) {
    DoEditorMove();
  } else {
    DoMobileMove();
  }
}

void GarageCamera::Reflect(TypeBuilder<GarageCamera>& t) {
  t.Method("ResetTarget", &GarageCamera::ResetTarget)
      .Field("xDeg", &GarageCamera::xDeg)
      .Field("yDeg", &GarageCamera::yDeg)
      .Field("currentDistance", &GarageCamera::currentDistance)
      .Field("desiredDistance", &GarageCamera::desiredDistance)
      .Field("timerResetTime", &GarageCamera::timerResetTime)
      .Field("isTargetReset", &GarageCamera::isTargetReset)
      .Field("isEditor", &GarageCamera::isEditor)
      .Field("target", &GarageCamera::target);
}

}  // namespace gh
