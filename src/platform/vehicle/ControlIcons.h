// The pictures of the on-screen driving controls, painted in code (white, so the images'
// colours tint them): control plates, pedals, handbrake, nitro, camera, pause, arrows, the
// steering wheel and the joystick's base and knob.
#pragma once

#include <memory>

namespace gh {

class Texture;

enum class ControlIcon {
  RoundPlate,  // a filled disc with a lighter rim: the plate under round controls
  PadPlate,    // a filled rounded square with a lighter rim
  GasPedal,
  BrakePedal,
  Handbrake,
  Nitro,
  Camera,
  Pause,
  ArrowLeft,
  ArrowRight,
  SteeringWheel,
  JoystickBase,
  JoystickKnob,
};

// A new picture of `icon` (`size` pixels square).
std::shared_ptr<Texture> PaintControlIcon(ControlIcon icon, int size = 128);

}  // namespace gh
