// The lobby camera that orbits the car on show: drag on the drag area to turn around the
// focus point, pinch (or the mouse wheel) to move nearer or farther; five seconds after
// the drag area is let go it stops orbiting and only keeps looking at the focus point.
// A close-up can send it to a chosen point, angle and distance.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Camera;
class CameraDragController;

class GarageCamera : public Component {
  GH_COMPONENT(GarageCamera)

 public:
  static constexpr float kHeldTimer = 5.f;      // seconds of orbit after a release
  static constexpr float kResetDistance = 8.f;  // distance of the default focus
  static constexpr float kCloseUpMaxDistance = 4.f;
  static constexpr float kCloseUpMinDistance = 1.f;

  // --- fields set in the scene (defaults before the scene's own values)
  Ref<Camera> thisCamera;  // fetched when created
  Ref<Object> target;      // the focus object; moved by this component
  glm::vec3 targetOffset{0.f};
  float distance = 5.f;
  float maxDistance = 20.f;
  float minDistance = 0.6f;
  float xSpeed = 5.f;
  float ySpeed = 5.f;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  float zoomRate = 10.f;
  float zoomDampening = 5.f;
  float rotationSpeedMultiplier = 5.f;
  // Mouse wheel: the share of the wanted distance one wheel step moves (desktop only).
  float wheelZoomStep = 0.1f;

  // --- working values
  float xDeg = 0.f;
  float yDeg = 0.f;
  float currentDistance = 0.f;
  float desiredDistance = 0.f;
  glm::quat currentRotation{1.f, 0.f, 0.f, 0.f};
  glm::quat desiredRotation{1.f, 0.f, 0.f, 0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 position{0.f};
  float prevTouchDeltaMag = 0.f;
  float TouchDeltaMag = 0.f;
  float deltaMagDiff = 0.f;
  float defaultMinDistance = 0.f;
  float defaultMaxDistance = 0.f;
  float timerResetTime = 2.f;  // the camera settles for two seconds after the start
  // Pointer mode (mouse drag, wheel) is available: a desktop. Touches always use the
  // touch mode, so both work on a desktop with a touch screen.
  bool isEditor = false;
  glm::vec3 defaultTargetPosition{0.f};
  glm::vec3 currentTargetPosition{0.f};
  glm::vec3 desiredTargetPosition{0.f};
  bool isTargetReset = true;

  // The camera of the current lobby scene (set when created); null when none.
  static GarageCamera* Instance(const Engine& engine);

  // --- operations
  void Init();
  void ResetTarget();
  // `rot` in degrees: x is the pitch, y the yaw, z is ignored. `focus` may be null (the
  // default point). `defaultMinMaxDistance` false limits the distance to [1, 4].
  void SetTargetAndRotation(glm::vec3 rot, Object* focus, float wantedDistance,
                            bool defaultMinMaxDistance);
  static float ClampAngle(float angle, float min, float max);
  void DoEditorMove();
  void DoMobileMove();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  static void Reflect(TypeBuilder<GarageCamera>& t);

 private:
  void ApplyTurnLimits();
  void PlaceOnOrbit();
  CameraDragController& DragArea() const;
};

}  // namespace gh
