#include "platform/vehicle/VehicleMobileButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {

VehicleMobileButtons::VehicleMobileButtons(MobileButtonsSettings settings) : settings_(settings) {}

VehicleMobileButtons::~VehicleMobileButtons() {
  DestroyWidgets();
}

void VehicleMobileButtons::Reflect(TypeBuilder<VehicleMobileButtons>& t) {
  t.Method("OnCamera", &VehicleMobileButtons::OnCamera)
      .Getter("BoostInput",
              [](const VehicleMobileButtons* b) {
                return b ? nlohmann::json(b->BoostInput()) : nullptr;
              })
      .Getter("GasInput", [](const VehicleMobileButtons* b) {
        return b ? nlohmann::json(b->GasInput()) : nullptr;
      });
}

float VehicleMobileButtons::Clean(float v, float old) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : old;
}

void VehicleMobileButtons::SetSteeringWheel(float v) {
  if (std::isfinite(v)) wheel_ = std::clamp(v, -1.f, 1.f);
}

void VehicleMobileButtons::SetJoystick(glm::vec2 v) {
  if (std::isfinite(v.x) && std::isfinite(v.y))
    joystick_ = glm::clamp(v, glm::vec2(-1.f), glm::vec2(1.f));
}

void VehicleMobileButtons::ReleaseAll() {
  gas_ = brake_ = left_ = right_ = handbrake_ = boost_ = wheel_ = 0.f;
  joystick_ = glm::vec2(0.f);
}

void VehicleMobileButtons::OnCamera() {
  if (auto* registry = GetEngine().Find<VehicleRegistry>())
    if (VehicleCamera* camera = registry->ActivePlayerCamera()) camera->ChangeCamera();
  cameraPressed.Raise();
}

VehicleInputs VehicleMobileButtons::Inputs() const {
  VehicleInputs in;
  in.throttle = gas_;
  in.brake = brake_;
  in.handbrake = handbrake_;
  in.boost = boost_;
  const MobileController type = GetEngine().Get<VehicleControllerSettings>().GetMobileController();
  switch (type) {
    case MobileController::TouchScreen:
      in.steer = buttonSteer_;
      break;
    case MobileController::SteeringWheel:
      in.steer = wheel_;
      break;
    case MobileController::Gyro:
      in.steer = tilt_;
      break;
    case MobileController::Joystick:
      in.steer = joystick_.x;
      in.throttle = std::max(in.throttle, joystick_.y);
      in.brake = std::max(in.brake, -joystick_.y);
      break;
  }
  return in.Sanitized();
}

float VehicleMobileButtons::BoostInput() const {
  float keys = 0.f;
  if (const Input* input = GetEngine().Find<Input>()) {
    if (input->GetKey(Key::LeftShift) || input->GetKey(Key::RightShift) || input->GetKey(Key::N))
      keys = 1.f;
    if (input->GamepadConnected() && input->GamepadButtonHeld(GamepadButton::RightShoulder))
      keys = 1.f;
  }
  if (const auto* registry = GetEngine().Find<VehicleRegistry>())
    if (const auto& scripted = registry->ScriptedInputs()) keys = std::max(keys, scripted->boost);
  return std::max(boost_, keys);
}

bool VehicleMobileButtons::Shown() const {
  return GetEngine().Get<VehicleControllerSettings>().GetInputMode() == InputMode::Mobile;
}

void VehicleMobileButtons::OnEnable() {
  GetEngine().Get<VehicleRegistry>().SetMobileButtons(this);
}

void VehicleMobileButtons::OnDisable() {
  auto* registry = GetEngine().Find<VehicleRegistry>();
  if (registry && registry->MobileButtons() == this) registry->SetMobileButtons(nullptr);
}

void VehicleMobileButtons::Start() {
  if (settings_.buildWidgets) BuildWidgets();
}

void VehicleMobileButtons::Update() {
  const float dt = GetEngine().GetTime().UnscaledDeltaTime();
  const float target = right_ - left_;
  const float rate = std::max(settings_.steerRate, 0.1f) * dt;
  buttonSteer_ += std::clamp(target - buttonSteer_, -rate, rate);
  tilt_ = 0.f;
  if (const Input* input = GetEngine().Find<Input>())
    tilt_ = std::clamp(input->Acceleration().x * settings_.tiltSensitivity, -1.f, 1.f);
  UpdateWidgets();
}

}  // namespace gh

namespace gh {

// On-screen widgets: built on the UI when it is there (VehicleMobileWidgets.cpp).
#if 1  // widgets: next step
struct VehicleMobileButtons::Widgets {};
void VehicleMobileButtons::BuildWidgets() {}
void VehicleMobileButtons::UpdateWidgets() {}
void VehicleMobileButtons::DestroyWidgets() {}
#endif

}  // namespace gh
