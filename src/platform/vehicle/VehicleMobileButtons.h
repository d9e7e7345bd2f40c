// The on-screen driving controls: gas, brake, left, right, handbrake, boost and camera
// buttons, an on-screen steering wheel and a joystick, and tilt steering, combined by the
// phone control type of VehicleControllerSettings into the player car's inputs. Keys
// and a gamepad keep working beside them. The widgets are built on a canvas when the UI
// is available; the controls can also be held from code (tests, the automation driver).
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/vehicle/VehicleInputs.h"

namespace gh {

struct MobileButtonsSettings {
  float steerRate = 3.f;        // left/right buttons: steer travel per second
  float tiltSensitivity = 2.f;  // tilt steering: steer per unit of sideways gravity
  float wheelMaxAngle = 270.f;  // on-screen wheel: degrees to full lock
  bool buildWidgets = true;     // make the on-screen widgets (with the UI)
};

class VehicleMobileButtons : public Component {
  GH_COMPONENT(VehicleMobileButtons)
 public:
  explicit VehicleMobileButtons(MobileButtonsSettings settings = {});
  ~VehicleMobileButtons() override;
  static void Reflect(TypeBuilder<VehicleMobileButtons>& t);

  // --- controls as the widgets hold them (0..1; wheel and joystick -1..1)
  void SetGas(float v) { gas_ = Clean(v, gas_); }
  void SetBrake(float v) { brake_ = Clean(v, brake_); }
  void SetLeft(float v) { left_ = Clean(v, left_); }
  void SetRight(float v) { right_ = Clean(v, right_); }
  void SetHandbrake(float v) { handbrake_ = Clean(v, handbrake_); }
  void SetBoost(float v) { boost_ = Clean(v, boost_); }
  void SetSteeringWheel(float v);  // -1 (left) .. 1 (right)
  void SetJoystick(glm::vec2 v);   // x steers, y is gas (up) and brake (down)
  void ReleaseAll();
  // The camera button: the active player camera goes to its next mode.
  void OnCamera();
  Event<> cameraPressed;

  // --- what the car gets
  VehicleInputs Inputs() const;
  float GasInput() const { return Inputs().throttle; }
  float BrakeInput() const { return Inputs().brake; }
  float SteerInput() const { return Inputs().steer; }
  float HandbrakeInput() const { return handbrake_; }
  // The boost input the driving screen shows: the boost button or a boost key.
  float BoostInput() const;

  // Whether the on-screen controls are meant to be shown (phone input mode, not hidden).
  bool Shown() const;
  // Hides the widgets whatever the input mode (while paused or the results are up); the
  // controls held are let go.
  void SetHidden(bool hidden);
  bool Hidden() const { return hidden_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  static float Clean(float v, float old);
  void BuildWidgets();
  void UpdateWidgets();
  void LayOutWidgets();
  void DestroyWidgets();
  float WidgetWheel() const;
  glm::vec2 WidgetJoystick() const;

  MobileButtonsSettings settings_;
  float gas_ = 0.f, brake_ = 0.f, left_ = 0.f, right_ = 0.f, handbrake_ = 0.f, boost_ = 0.f;
  float wheel_ = 0.f;
  glm::vec2 joystick_{0.f};
  float buttonSteer_ = 0.f;  // ramped from the left/right buttons
  float tilt_ = 0.f;
  bool hidden_ = false;
  struct Widgets;
  std::unique_ptr<Widgets> widgets_;  // null without the UI
};

}  // namespace gh
