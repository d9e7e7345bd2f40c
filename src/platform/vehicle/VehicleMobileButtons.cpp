/*
 * Gathers touch controls, values held from code and tilt into one VehicleInputs, and builds the
 * widgets that feed it. Hold buttons write through the setters, while the wheel and joystick
 * widgets are read at the moment Inputs() is called. Update first ramps the button steering and
 * samples the tilt, then refreshes the widgets: their visibility, layout, held colours and the
 * turn of the wheel picture. While enabled, the component is registered in VehicleRegistry,
 * through which it also reaches the player's camera and car.
 */
#include "platform/vehicle/VehicleMobileButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "platform/vehicle/ControlIcons.h"
#include "platform/vehicle/MobileControlsLayout.h"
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
  // Clamping does not remove NaN, so a value that is not finite leaves the control as it was.
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : old;
}

void VehicleMobileButtons::SetSteeringWheel(float v) {
  if (std::isfinite(v)) wheel_ = std::clamp(v, -1.f, 1.f);
}

void VehicleMobileButtons::SetJoystick(glm::vec2 v) {
  // One bad axis drops the whole sample, so x and y stay from the same reading.
  if (std::isfinite(v.x) && std::isfinite(v.y))
    joystick_ = glm::clamp(v, glm::vec2(-1.f), glm::vec2(1.f));
}

void VehicleMobileButtons::ReleaseAll() {
  // buttonSteer_ is left out on purpose of the ramp: with both buttons at 0, Update eases it back
  // to centre, from full lock in about a third of a second at the default rate.
  gas_ = brake_ = left_ = right_ = handbrake_ = boost_ = wheel_ = 0.f;
  joystick_ = glm::vec2(0.f);
}

void VehicleMobileButtons::OnCamera() {
  // Both the registry and the camera may be absent; the event is raised in either case.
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
      // On a tie the value held from code wins, so an untouched widget at 0 never overrides it.
      in.steer = std::abs(widget) > std::abs(wheel_) ? widget : wheel_;
      break;
    }
    case MobileController::Gyro:
      in.steer = tilt_;
      break;
    case MobileController::Joystick: {
      const glm::vec2 widget = WidgetJoystick();
      // The longer vector is taken whole, so steering and pedals are not mixed from two sources.
      const glm::vec2 stick = glm::length(widget) > glm::length(joystick_) ? widget : joystick_;
      in.steer = stick.x;
      // One axis serves both pedals: y = -0.6 leaves throttle at the gas button's value and raises
      // brake to at least 0.6. The max lets the pedal buttons work beside the stick.
      in.throttle = std::max(in.throttle, stick.y);
      in.brake = std::max(in.brake, -stick.y);
      break;
    }
  }
  return in.Sanitized();
}

// Wider than Inputs().boost, which carries the on-screen button alone: keys, the gamepad shoulder
// button and scripted inputs count here too, and the strongest wins.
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
  return !hidden_ &&
         GetEngine().Require<VehicleControllerSettings>().GetInputMode() == InputMode::Mobile;
}

void VehicleMobileButtons::OnEnable() {
  GetEngine().Require<VehicleRegistry>().SetMobileButtons(this);
}

void VehicleMobileButtons::OnDisable() {
  auto* registry = GetEngine().Find<VehicleRegistry>();
  // Another instance enabled later may have taken the slot; clearing it without this test would
  // drop that one's registration.
  if (registry && registry->MobileButtons() == this) registry->SetMobileButtons(nullptr);
}

void VehicleMobileButtons::Start() {
  if (settings_.buildWidgets) BuildWidgets();
}

void VehicleMobileButtons::Update() {
  // Unscaled time keeps the ramp independent of the game's time scale.
  const float dt = GetEngine().GetTime().UnscaledDeltaTime();
  // Left and right held together cancel out, and the steering returns to centre.
  const float target = right_ - left_;
  // At a steerRate of 3 and a step of 0.02 s the steering moves at most 0.06, so centre to full
  // lock takes 17 updates. The floor also keeps the rate from being negative, which would give the
  // clamp below reversed bounds.
  const float rate = std::max(settings_.steerRate, 0.1f) * dt;
  buttonSteer_ += std::clamp(target - buttonSteer_, -rate, rate);
  // Cleared first, so that without an Input the tilt reads as level rather than keeping its last
  // value.
  tilt_ = 0.f;
  if (const Input* input = GetEngine().Find<Input>())
    tilt_ = std::clamp(input->Acceleration().x * settings_.tiltSensitivity, -1.f, 1.f);
  UpdateWidgets();
}

}  // namespace gh

namespace gh {

// --- the on-screen widgets --------------------------------------------------------------------

struct VehicleMobileButtons::Widgets {
  struct Control {
    Ref<Object> plate;  // the hit area, laid out from the safe area
    Ref<UIImage> face;  // brightened while held
    Ref<MobileHoldButton> hold;
  };
  Ref<Object> canvas, arrows, wheel, stick, camera;
  Ref<UIImage> wheelPicture;
  Ref<RectTransform> knob;
  Ref<MobileSteeringWheel> wheelControl;
  Ref<MobileJoystick> stickControl;
  Control left, right, gas, brake, handbrake, boost;
  // No real canvas has a negative size, so the first comparison in LayOutWidgets fails and the
  // layout runs.
  glm::vec2 laidOutCanvas{-1.f};
  Rect laidOutSafe;
};

namespace {

constexpr glm::vec4 kPlate{0.05f, 0.06f, 0.08f, 0.55f};
constexpr glm::vec4 kPlateHeld{0.22f, 0.24f, 0.3f, 0.75f};
constexpr glm::vec4 kIcon{1.f, 1.f, 1.f, 0.92f};

UIImage& Picture(Scene& s, const char* name, Object& parent, ControlIcon icon, glm::vec4 colour) {
  Object& o = UIFactory::CreateImage(s, name, &parent, colour);
  UIImage& image = *o.GetComponent<UIImage>();
  image.SetTexture("", PaintControlIcon(icon));
  image.preserveAspect = true;
  return image;
}

// An icon filling the middle of its control, not catching the pointer itself.
void Icon(Scene& s, Object& plate, ControlIcon icon, glm::vec4 colour, float inset) {
  UIImage& image = Picture(s, "Icon", plate, icon, colour);
  image.raycastTarget = false;
  // An inset of 0.16 puts the anchors at 0.16 and 0.84, so the icon spans 68% of the plate. The
  // zero sizeDelta leaves its size to the anchors alone, and it follows when the plate is resized.
  image.GetRectTransform()->anchorMin = glm::vec2(inset);
  image.GetRectTransform()->anchorMax = glm::vec2(1.f - inset);
  image.GetRectTransform()->sizeDelta = glm::vec2(0.f);
}

void PlaceIn(Object* o, const Rect& r) {
  // The references are weak, so a widget that has been destroyed arrives here as null and is
  // skipped.
  if (o) o->GetComponent<RectTransform>()->Place({0.f, 0.f}, r.min, r.Size());
}

}  // namespace

void VehicleMobileButtons::BuildWidgets() {
  Scene& s = GetScene();
  widgets_ = std::make_unique<Widgets>();
  Widgets& w = *widgets_;
  Object& canvas = UIFactory::CreateCanvas(s, "MobileControls", 20, &GetObject());
  w.canvas.Reset(&canvas);
  // Builds one hold button: a single object is the hit area, the face that changes colour and the
  // holder of the MobileHoldButton, which gets the setter to call on this component. The icon is a
  // child that ignores the pointer.
  const auto hold = [&](Widgets::Control& c, const char* name, Object& parent,
                        MobileHoldButton::Setter set, ControlIcon plate, ControlIcon icon,
                        glm::vec4 colour) {
    UIImage& face = Picture(s, name, parent, plate, kPlate);
    // The plate must fill its whole rect, since that rect is also the touch area.
    face.preserveAspect = false;
    Object& o = face.GetObject();
    c.plate.Reset(&o);
    c.face.Reset(&face);
    c.hold.Reset(&o.AddComponent<MobileHoldButton>(*this, set));
    Icon(s, o, icon, colour, 0.16f);
  };
  // Left thumb: arrows, a wheel or a joystick, by the phone control type.
  Object& arrows = UIFactory::CreateElement(s, "Arrows", &canvas);
  arrows.GetComponent<RectTransform>()->Stretch();
  hold(w.left, "Left", arrows, &VehicleMobileButtons::SetLeft, ControlIcon::RoundPlate,
       ControlIcon::ArrowLeft, kIcon);
  hold(w.right, "Right", arrows, &VehicleMobileButtons::SetRight, ControlIcon::RoundPlate,
       ControlIcon::ArrowRight, kIcon);
  w.arrows.Reset(&arrows);

  // The wheel: an invisible hit area that takes the drags, the picture inside it turns
  // with the steering the car gets (from the wheel, keys or a pad alike).
  Object& wheel = UIFactory::CreateImage(s, "SteeringWheel", &canvas, glm::vec4(0.f));
  UIImage& wheelPlate = Picture(s, "WheelPlate", wheel, ControlIcon::RoundPlate, kPlate);
  // The plate and the picture lie over the hit area, so both must let the pointer through for the
  // drags to reach the wheel object.
  wheelPlate.raycastTarget = false;
  wheelPlate.GetRectTransform()->Stretch();
  UIImage& wheelPicture =
      Picture(s, "WheelPicture", wheel, ControlIcon::SteeringWheel, {0.86f, 0.88f, 0.92f, 0.9f});
  wheelPicture.raycastTarget = false;
  wheelPicture.GetRectTransform()->Stretch();
  w.wheelPicture.Reset(&wheelPicture);
  w.wheelControl.Reset(&wheel.AddComponent<MobileSteeringWheel>(settings_.wheelMaxAngle));
  w.wheel.Reset(&wheel);

  UIImage& base = Picture(s, "Joystick", canvas, ControlIcon::JoystickBase, kPlate);
  Object& stick = base.GetObject();
  UIImage& knob = Picture(s, "Knob", stick, ControlIcon::JoystickKnob, {0.92f, 0.93f, 0.96f, 0.9f});
  // Presses on the knob have to land on the base, which carries the MobileJoystick.
  knob.raycastTarget = false;
  w.knob.Reset(knob.GetRectTransform());
  w.stickControl.Reset(&stick.AddComponent<MobileJoystick>(knob.GetRectTransform()));
  w.stick.Reset(&stick);

  // Right thumb: pedals, handbrake, nitro and the camera.
  hold(w.gas, "Gas", canvas, &VehicleMobileButtons::SetGas, ControlIcon::PadPlate,
       ControlIcon::GasPedal, {0.6f, 1.f, 0.65f, 0.95f});
  hold(w.brake, "Brake", canvas, &VehicleMobileButtons::SetBrake, ControlIcon::PadPlate,
       ControlIcon::BrakePedal, {1.f, 0.55f, 0.5f, 0.95f});
  hold(w.handbrake, "Handbrake", canvas, &VehicleMobileButtons::SetHandbrake, ControlIcon::PadPlate,
       ControlIcon::Handbrake, kIcon);
  hold(w.boost, "Boost", canvas, &VehicleMobileButtons::SetBoost, ControlIcon::RoundPlate,
       ControlIcon::Nitro, {0.45f, 0.82f, 1.f, 0.95f});
  UIImage& camera = Picture(s, "Camera", canvas, ControlIcon::PadPlate, kPlate);
  camera.preserveAspect = false;
  Icon(s, camera.GetObject(), ControlIcon::Camera, kIcon, 0.2f);
  Button& cameraButton = camera.GetObject().AddComponent<Button>();
  cameraButton.targetGraphic = &camera;
  // The listener holds a weak reference, so a click that comes after this component is gone does
  // nothing.
  cameraButton.onClick.AddListener([self = Ref<VehicleMobileButtons>(this)] {
    if (self) self->OnCamera();
  });
  w.camera.Reset(&camera.GetObject());
  // Run at once, so visibility and layout are settled before the next Update.
  UpdateWidgets();
}

void VehicleMobileButtons::LayOutWidgets() {
  Widgets& w = *widgets_;
  const RectGeometry g = RectTransform::GeometryOf(*w.canvas);
  const Rect pixels = g.ToCanvas();
  // The floor avoids dividing by zero when the canvas has no scale.
  const glm::vec2 unit = glm::max(g.unitScale, glm::vec2(1e-6f));
  const glm::vec2 canvas = pixels.Size() / unit;
  const Rect safePx = GetEngine().Require<UISystem>().SafeArea().Intersect(pixels);
  // Screen pixels become canvas units relative to the canvas corner: with a unit scale of 2, a
  // canvas from 0 to 2400 and a safe area from 100 to 2300 give a width of 1200 and a safe range
  // from 50 to 1150.
  const Rect safe{(safePx.min - pixels.min) / unit, (safePx.max - pixels.min) / unit};
  // Runs on each refresh while shown, so placing is skipped until the canvas size or safe area
  // changes, as when the phone is rotated.
  if (canvas == w.laidOutCanvas && safe == w.laidOutSafe) return;
  w.laidOutCanvas = canvas;
  w.laidOutSafe = safe;
  const MobileControlRects r = MobileControlsLayout::Compute(canvas, safe);
  PlaceIn(w.left.plate.Get(), r.left);
  PlaceIn(w.right.plate.Get(), r.right);
  PlaceIn(w.wheel.Get(), r.wheel);
  PlaceIn(w.stick.Get(), r.stick);
  PlaceIn(w.gas.plate.Get(), r.gas);
  PlaceIn(w.brake.plate.Get(), r.brake);
  PlaceIn(w.handbrake.plate.Get(), r.handbrake);
  PlaceIn(w.boost.plate.Get(), r.boost);
  PlaceIn(w.camera.Get(), r.camera);
  // The knob's current position is passed back in, so a new layout resizes it without moving it.
  // Its size is 42% of the stick: 84 for a stick of 200.
  if (RectTransform* knob = w.knob.Get())
    knob->Place({0.5f, 0.5f}, knob->anchoredPosition, r.stick.Size() * 0.42f);
}

void VehicleMobileButtons::UpdateWidgets() {
  // There are no widgets before Start or when buildWidgets is off, and the canvas can be destroyed
  // separately from this component.
  if (!widgets_ || !widgets_->canvas) return;
  Widgets& w = *widgets_;
  const bool shown = Shown();
  // Switching the canvas covers every widget below it; while it is off, layout and colours are
  // left alone and catch up on the next shown refresh.
  if (shown != w.canvas->ActiveSelf()) w.canvas->SetActive(shown);
  if (!shown) return;
  LayOutWidgets();
  const MobileController type =
      GetEngine().Require<VehicleControllerSettings>().GetMobileController();
  const auto show = [](const Ref<Object>& o, bool on) {
    if (o && o->ActiveSelf() != on) o->SetActive(on);
  };
  show(w.arrows, type == MobileController::TouchScreen);
  show(w.wheel, type == MobileController::SteeringWheel);
  show(w.stick, type == MobileController::Joystick);
  for (Widgets::Control* c : {&w.left, &w.right, &w.gas, &w.brake, &w.handbrake, &w.boost})
    if (UIImage* face = c->face.Get())
      face->color = c->hold && c->hold->Held() ? kPlateHeld : kPlate;
  // The wheel shows the steering the car gets, whatever steers it.
  if (UIImage* picture = w.wheelPicture.Get()) {
    // While the wheel is held the picture follows this component's own input, so it stays with the
    // finger; otherwise the player car's steering replaces it, if there is such a car.
    float steer = Inputs().steer;
    if (const auto* registry = GetEngine().Find<VehicleRegistry>())
      if (const VehicleController* car = registry->PlayerVehicle())
        if (!(w.wheelControl && w.wheelControl->Held())) steer = car->Inputs().steer;
    // At the default 270 degrees, a steer of 0.5 turns the picture to -135.
    picture->GetTransform().SetLocalEulerAngles({0.f, 0.f, -steer * settings_.wheelMaxAngle});
  }
}

void VehicleMobileButtons::SetHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  // Letting go here keeps a pedal held at the moment of hiding from staying pressed. Showing again
  // releases nothing.
  if (hidden) ReleaseAll();
  UpdateWidgets();
}

void VehicleMobileButtons::DestroyWidgets() {
  widgets_.reset();
}

float VehicleMobileButtons::WidgetWheel() const {
  // Zero stands for no widget; Inputs() compares magnitudes, so the value held from code then
  // decides.
  if (!widgets_ || !widgets_->wheelControl) return 0.f;
  return widgets_->wheelControl->Value();
}

glm::vec2 VehicleMobileButtons::WidgetJoystick() const {
  if (!widgets_ || !widgets_->stickControl) return glm::vec2(0.f);
  return widgets_->stickControl->Value();
}

}  // namespace gh
