// The player's input for the current frame: keys, mouse pointer and axes, touches,
// gamepad and device tilt. Fed by the window (SDL) or the automation driver between
// frames; what was fed becomes this frame's state when the frame begins.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"

namespace gh {

enum class Key {
  Unknown,
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  Delete,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Count
};
// "Escape", "Space", "A", "1", "UpArrow"/"Up", "F11" ...; Unknown when not a key name.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};       // pixels, origin bottom-left as in the UI
  glm::vec2 deltaPosition{0.f};  // movement since last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  LeftStick,
  RightStick,
  Count
};

class Input : public EngineService {
 public:
  // --- read by the game during a frame
  bool GetKey(Key key) const { return held_[Index(key)]; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }
  bool GetKeyUp(Key key) const { return up_[Index(key)]; }
  // Down this frame, or held and repeated by the window's key repeat (text editing keys).
  bool GetKeyRepeated(Key key) const { return down_[Index(key)] || repeat_[Index(key)]; }
  bool AnyKeyDown() const;
  // Text typed during this frame (UTF-8), from the window's text input or the driver.
  const std::string& InputString() const { return inputString_; }

  glm::vec2 MousePosition() const { return mousePosition_; }  // pixels, origin bottom-left
  bool GetMouseButton(MouseButton b) const { return mouseHeld_[static_cast<int>(b)]; }
  bool GetMouseButtonDown(MouseButton b) const { return mouseDown_[static_cast<int>(b)]; }
  bool GetMouseButtonUp(MouseButton b) const { return mouseUp_[static_cast<int>(b)]; }
  float MouseScroll() const { return scroll_; }
  // False until the window or the driver reports a mouse at all (touch-only devices).
  bool MousePresent() const { return mousePresent_; }
  // "Mouse X", "Mouse Y": pointer movement this frame (scaled to about a unit per 20 px),
  // "Horizontal", "Vertical": arrow/WASD keys and the left stick, in -1..1.
  float GetAxis(std::string_view name) const;

  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& Touches() const { return touches_; }

  bool GamepadConnected() const { return gamepadConnected_; }
  float GamepadAxisValue(GamepadAxis a) const { return axes_[static_cast<int>(a)]; }
  bool GamepadButtonHeld(GamepadButton b) const { return padHeld_[static_cast<int>(b)]; }
  bool GamepadButtonDown(GamepadButton b) const { return padDown_[static_cast<int>(b)]; }
  bool GamepadButtonUp(GamepadButton b) const { return padUp_[static_cast<int>(b)]; }
  glm::vec3 Acceleration() const { return tilt_; }  // device tilt, about (0, -1, 0) when flat

  // --- fed by the window or the driver, between frames
  // Pressing a key that is already held counts as a key repeat (GetKeyRepeated).
  void FeedKey(Key key, bool pressed);
  void FeedText(std::string_view utf8) { pendingText_ += utf8; }
  // The key goes down during the next frame and up during the one after.
  void TapKey(Key key);
  void FeedMouseMove(glm::vec2 position);
  void FeedMouseButton(MouseButton b, bool pressed);
  void FeedScroll(float amount);
  // A finger that goes down and up before a frame begins still shows as one frame's
  // touch in the Ended phase; the user interface treats that as a tap.
  void FeedTouch(int fingerId, glm::vec2 position, TouchPhase phase);
  void FeedGamepadConnected(bool connected) { gamepadConnected_ = connected; }
  void FeedGamepadAxis(GamepadAxis a, float value) { axes_[static_cast<int>(a)] = value; }
  void FeedGamepadButton(GamepadButton b, bool pressed);
  void FeedTilt(glm::vec3 acceleration) { tilt_ = acceleration; }
  void ReleaseAll();  // window lost focus

  void BeginFrame() override;

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

  // Pending state, written by the feeders.
  std::array<bool, kKeys> pendingHeld_{};
  std::array<bool, kKeys> pendingDown_{};
  std::array<bool, kKeys> pendingUp_{};
  std::array<bool, kKeys> pendingRepeat_{};
  std::string pendingText_;
  std::set<Key> pendingTaps_;
  std::set<Key> releaseNext_;
  std::array<bool, 3> pendingMouseHeld_{};
  std::array<bool, 3> pendingMouseDown_{};
  std::array<bool, 3> pendingMouseUp_{};
  glm::vec2 pendingMouse_{0.f};
  float pendingScroll_ = 0.f;
  struct PendingTouch {
    int fingerId;
    glm::vec2 position;
    TouchPhase phase;
  };
  std::vector<PendingTouch> pendingTouches_;
  std::array<bool, static_cast<int>(GamepadButton::Count)> pendingPadHeld_{};
  std::array<bool, static_cast<int>(GamepadButton::Count)> pendingPadDown_{};
  std::array<bool, static_cast<int>(GamepadButton::Count)> pendingPadUp_{};

  // This frame's state.
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> up_{};
  std::array<bool, kKeys> repeat_{};
  std::string inputString_;
  bool mousePresent_ = false;
  std::array<bool, 3> mouseHeld_{};
  std::array<bool, 3> mouseDown_{};
  std::array<bool, 3> mouseUp_{};
  glm::vec2 mousePosition_{0.f};
  glm::vec2 mouseDelta_{0.f};
  float scroll_ = 0.f;
  std::vector<Touch> touches_;
  bool gamepadConnected_ = false;
  std::array<float, static_cast<int>(GamepadAxis::Count)> axes_{};
  std::array<bool, static_cast<int>(GamepadButton::Count)> padHeld_{};
  std::array<bool, static_cast<int>(GamepadButton::Count)> padDown_{};
  std::array<bool, static_cast<int>(GamepadButton::Count)> padUp_{};
  glm::vec3 tilt_{0.f, -1.f, 0.f};
};

}  // namespace gh
