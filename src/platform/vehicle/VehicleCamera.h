// The camera that follows the player's car: chase (TPS), driver's eye (FPS), by a front
// wheel (WHEEL), a fixed roadside spot that moves on as the car leaves (FIXED), a slow
// orbit (CINEMATIC) and from above (TOP). Put it on the camera's object; it follows the
// registry's player vehicle unless given a target, and becomes the active player camera.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class Camera;
class VehicleController;

enum class CameraMode { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };
constexpr int kCameraModeCount = 6;
const char* CameraModeName(CameraMode mode);

struct VehicleCameraSettings {
  float distance = 6.5f;         // chase: behind the car
  float height = 2.2f;           // chase: above it
  float followRate = 8.f;        // 1/s: how quickly the chase position catches up
  float rotationRate = 6.f;      // 1/s: how quickly the chase view turns with the car
  float speedPullBack = 0.012f;  // extra distance per km/h
  float riseStep = 0.8f;         // chase: how it climbs over a car behind
  int riseSteps = 5;
  glm::vec3 driverEye{-0.35f, 1.15f, 0.15f};  // FPS, car-local, when the car has no "DriverCamera"
  glm::vec3 wheelView{-1.15f, 0.45f, 1.1f};   // WHEEL, car-local
  float fixedDistance = 60.f;                 // FIXED: moves on when the car is this far
  float orbitRadius = 9.f;                    // CINEMATIC
  float orbitSpeed = 18.f;                    // degrees per second
  float topHeight = 28.f;                     // TOP
  bool useKeys = true;                        // C key / gamepad Y cycles the mode
};

class VehicleCamera : public Component {
  GH_COMPONENT(VehicleCamera)
 public:
  explicit VehicleCamera(VehicleCameraSettings settings = {});
  static void Reflect(TypeBuilder<VehicleCamera>& t);

  CameraMode Mode() const { return mode_; }
  void SetMode(CameraMode mode);
  void ChangeCamera();  // the next mode, after TOP back to TPS
  Event<CameraMode> modeChanged;

  // The car followed: the one set here, else the registry's player vehicle.
  VehicleController* Target() const;
  void SetTarget(VehicleController* target);
  // The render camera on this object (null without one or without the renderer).
  Camera* GetCamera() const;
  VehicleCameraSettings& Settings() { return settings_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct View {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  };
  View Desired(const VehicleController& car, float dt);
  // The chase position raised over any other car between it and the player's car.
  glm::vec3 OverCars(const VehicleController& car, const glm::vec3& position) const;

  VehicleCameraSettings settings_;
  CameraMode mode_ = CameraMode::TPS;
  Ref<VehicleController> target_;
  View view_;
  glm::vec3 fixedSpot_{0.f};
  float orbitAngle_ = 0.f;
  bool snap_ = true;
};

}  // namespace gh
