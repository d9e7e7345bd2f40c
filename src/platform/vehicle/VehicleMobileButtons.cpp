#include "platform/vehicle/VehicleMobileButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "platform/vehicle/MobileHoldButton.h"
#include "platform/vehicle/MobileJoystick.h"
#include "platform/vehicle/MobileSteeringWheel.h"

namespace gh {

VehicleMobileButtons::VehicleMobileButtons(MobileButtonsSettings settings) : settings_(settings) {}

VehicleMobileButtons::~VehicleMobileButtons() {
  DestroyWidgets();
}

void VehicleMobileButtons::Reflect(TypeBuilder<VehicleMobileButtons>& t) {
  t.Method("OnCamera", &VehicleMobileButtons::OnCamera)
      .Field("BoostInput", &VehicleMobileButtons::BoostInput)
      .Field("GasInput", &VehicleMobileButtons::GasInput);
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
  const MobileController type =
      GetEngine().Require<VehicleControllerSettings>().GetMobileController();
  switch (type) {
    case MobileController::TouchScreen:
      in.steer = buttonSteer_;
      break;
    case MobileController::SteeringWheel: {
      // The widget or a value held from code, whichever turns further.
      const float widget = WidgetWheel();
      in.steer = std::abs(widget) > std::abs(wheel_) ? widget : wheel_;
      break;
    }
    case MobileController::Gyro:
      in.steer = tilt_;
      break;
    case MobileController::Joystick: {
      const glm::vec2 widget = WidgetJoystick();
      const glm::vec2 stick = glm::length(widget) > glm::length(joystick_) ? widget : joystick_;
      in.steer = stick.x;
      in.throttle = std::max(in.throttle, stick.y);
      in.brake = std::max(in.brake, -stick.y);
      break;
    }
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

void VehicleMobileButtons::SetHidden(bool hidden) {
  hidden_ = hidden;
  if (hidden) ReleaseAll();
  UpdateWidgets();
}

bool VehicleMobileButtons::Shown() const {
  return !hidden_ &&
         GetEngine().Require<VehicleControllerSettings>().GetInputMode() == InputMode::Mobile;
}

void VehicleMobileButtons::OnEnable() {
  GetEngine().Require<VehicleRegistry>().SetMobileButtons(this);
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

// --- the on-screen widgets --------------------------------------------------------------------

struct VehicleMobileButtons::Widgets {
  Ref<Object> canvas, arrows, wheel, stick;
  Ref<MobileSteeringWheel> wheelControl;
  Ref<MobileJoystick> stickControl;
  bool shown = true;
};

namespace {

constexpr glm::vec4 kControlColour{0.08f, 0.08f, 0.1f, 0.45f};
constexpr glm::vec4 kKnobColour{0.9f, 0.9f, 0.9f, 0.6f};

void Label(Scene& s, Object& parent, const char* text) {
  Object& label = UIFactory::CreateText(s, "Label", &parent, text, 40);
  label.GetComponent<RectTransform>()->Stretch();
  if (auto* graphic = label.GetComponent<Graphic>()) graphic->raycastTarget = false;
}

}  // namespace

void VehicleMobileButtons::BuildWidgets() {
  Scene& s = GetScene();
  widgets_ = std::make_unique<Widgets>();
  Object& canvas = UIFactory::CreateCanvas(s, "MobileControls", 20, &GetObject());
  widgets_->canvas.Reset(&canvas);
  const auto hold = [&](const char* name, Object& parent, glm::vec2 anchor, glm::vec2 at,
                        glm::vec2 size, MobileHoldButton::Setter set, const char* text) {
    Object& o = UIFactory::CreateImage(s, name, &parent, kControlColour);
    o.GetComponent<RectTransform>()->Place(anchor, at, size);
    o.AddComponent<MobileHoldButton>(*this, set);
    Label(s, o, text);
  };
  // Left thumb: arrows, a wheel or a joystick, by the phone control type.
  Object& arrows = UIFactory::CreateElement(s, "Arrows", &canvas);
  arrows.GetComponent<RectTransform>()->Stretch();
  hold("Left", arrows, {0.f, 0.f}, {60.f, 60.f}, {220.f, 220.f}, &VehicleMobileButtons::SetLeft,
       "<");
  hold("Right", arrows, {0.f, 0.f}, {320.f, 60.f}, {220.f, 220.f}, &VehicleMobileButtons::SetRight,
       ">");
  widgets_->arrows.Reset(&arrows);

  Object& wheel = UIFactory::CreateImage(s, "SteeringWheel", &canvas, kControlColour);
  wheel.GetComponent<RectTransform>()->Place({0.f, 0.f}, {60.f, 60.f}, {420.f, 420.f});
  Object& spoke = UIFactory::CreateImage(s, "Spoke", &wheel, kKnobColour);
  spoke.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {40.f, 380.f});
  spoke.GetComponent<Graphic>()->raycastTarget = false;
  widgets_->wheelControl.Reset(&wheel.AddComponent<MobileSteeringWheel>(settings_.wheelMaxAngle));
  widgets_->wheel.Reset(&wheel);

  Object& stick = UIFactory::CreateImage(s, "Joystick", &canvas, kControlColour);
  stick.GetComponent<RectTransform>()->Place({0.f, 0.f}, {60.f, 60.f}, {360.f, 360.f});
  Object& knob = UIFactory::CreateImage(s, "Knob", &stick, kKnobColour);
  knob.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {150.f, 150.f});
  knob.GetComponent<Graphic>()->raycastTarget = false;
  widgets_->stickControl.Reset(
      &stick.AddComponent<MobileJoystick>(knob.GetComponent<RectTransform>()));
  widgets_->stick.Reset(&stick);

  // Right thumb: pedals, handbrake, boost; the camera button in the corner.
  hold("Gas", canvas, {1.f, 0.f}, {-60.f, 60.f}, {230.f, 330.f}, &VehicleMobileButtons::SetGas,
       "GAS");
  hold("Brake", canvas, {1.f, 0.f}, {-320.f, 60.f}, {220.f, 230.f}, &VehicleMobileButtons::SetBrake,
       "BRAKE");
  hold("Handbrake", canvas, {1.f, 0.f}, {-320.f, 320.f}, {200.f, 180.f},
       &VehicleMobileButtons::SetHandbrake, "HAND");
  hold("Boost", canvas, {1.f, 0.f}, {-60.f, 420.f}, {230.f, 180.f}, &VehicleMobileButtons::SetBoost,
       "NOS");
  Object& camera = UIFactory::CreateButton(s, "Camera", &canvas, "CAM", 34);
  camera.GetComponent<RectTransform>()->Place({1.f, 1.f}, {-40.f, -40.f}, {170.f, 110.f});
  camera.GetComponent<Button>()->onClick.AddListener([self = Ref<VehicleMobileButtons>(this)] {
    if (self) self->OnCamera();
  });
  UpdateWidgets();
}

void VehicleMobileButtons::UpdateWidgets() {
  if (!widgets_ || !widgets_->canvas) return;
  const bool shown = Shown();
  if (shown != widgets_->canvas->ActiveSelf()) widgets_->canvas->SetActive(shown);
  if (!shown) return;
  const MobileController type =
      GetEngine().Require<VehicleControllerSettings>().GetMobileController();
  const auto show = [](const Ref<Object>& o, bool on) {
    if (o && o->ActiveSelf() != on) o->SetActive(on);
  };
  show(widgets_->arrows, type == MobileController::TouchScreen);
  show(widgets_->wheel, type == MobileController::SteeringWheel);
  show(widgets_->stick, type == MobileController::Joystick);
}

void VehicleMobileButtons::DestroyWidgets() {
  widgets_.reset();
}

float VehicleMobileButtons::WidgetWheel() const {
  if (!widgets_ || !widgets_->wheelControl) return 0.f;
  return widgets_->wheelControl->Value();
}

glm::vec2 VehicleMobileButtons::WidgetJoystick() const {
  if (!widgets_ || !widgets_->stickControl) return glm::vec2(0.f);
  return widgets_->stickControl->Value();
}

}  // namespace gh
