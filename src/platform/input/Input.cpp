/*
 * Turns input events that arrive between frames into a steady snapshot for the frame. Key, button,
 * pointer, scroll, text and touch feeds gather in pending fields; BeginFrame copies them into the
 * fields the getters read and clears what lasts one frame only. Down and up edges are recorded
 * when an event arrives, so a press and release between two frames still shows both. Gamepad axes,
 * tilt and the connected flag skip the pending stage and apply at once.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

namespace gh {
namespace {

struct KeyNameEntry {
  std::string_view name;
  Key key;
};

// KeyFromName accepts every spelling here, but KeyName returns the first row that matches, so the
// order of aliases matters: Key::Return is named "Return" and Key::Up is named "UpArrow".
constexpr KeyNameEntry kNames[] = {
    {"Escape", Key::Escape},
    {"Return", Key::Return},
    {"Enter", Key::Return},
    {"Space", Key::Space},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Delete", Key::Delete},
    {"LeftShift", Key::LeftShift},
    {"RightShift", Key::RightShift},
    {"LeftControl", Key::LeftControl},
    {"RightControl", Key::RightControl},
    {"LeftAlt", Key::LeftAlt},
    {"UpArrow", Key::Up},
    {"Up", Key::Up},
    {"DownArrow", Key::Down},
    {"Down", Key::Down},
    {"LeftArrow", Key::Left},
    {"Left", Key::Left},
    {"RightArrow", Key::Right},
    {"Right", Key::Right},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
};

}  // namespace

// Table names must match exactly, including case; only single letters are accepted in either case.
Key KeyFromName(std::string_view name) {
  for (const auto& e : kNames)
    if (e.name == name) return e.key;
  // Relies on A to Z and Alpha0 to Alpha9 being consecutive in Key. "c" is raised to 'C', 2 past
  // 'A', and so gives Key::C.
  if (name.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
  }
  if (name.size() == 6 && name.starts_with("Alpha") && name[5] >= '0' && name[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[5] - '0'));
  return Key::Unknown;
}

// Letters and digits are indexed by their distance from Key::A and Key::Alpha0. Alpha7 comes back
// as "7", which KeyFromName also accepts.
std::string_view KeyName(Key key) {
  static const std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                              "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                              "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z))
    return kLetters[k - static_cast<int>(Key::A)];
  if (k >= static_cast<int>(Key::Alpha0) && k <= static_cast<int>(Key::Alpha9))
    return kDigits[k - static_cast<int>(Key::Alpha0)];
  for (const auto& e : kNames)
    if (e.key == key) return e.name;
  return "Unknown";
}

bool Input::AnyKeyDown() const {
  return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

// Keys win over the stick. Opposite keys held together cancel to 0, and then the stick value is
// used, as it is when no key is held. An unknown axis name reads as 0.
float Input::GetAxis(std::string_view name) const {
  constexpr float kPixelsPerUnit = 20.f;
  if (name == "Mouse X") return mouseDelta_.x / kPixelsPerUnit;
  if (name == "Mouse Y") return mouseDelta_.y / kPixelsPerUnit;
  if (name == "Mouse ScrollWheel") return scroll_;
  auto keys = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
    float v = 0.f;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1.f;
    if (GetKey(pos1) || GetKey(pos2)) v += 1.f;
    return v;
  };
  if (name == "Horizontal") {
    const float k = keys(Key::Left, Key::A, Key::Right, Key::D);
    return k != 0.f ? k : axes_[static_cast<int>(GamepadAxis::LeftX)];
  }
  if (name == "Vertical") {
    const float k = keys(Key::Down, Key::S, Key::Up, Key::W);
    // Negated so that a fed LeftY of -1 reads as 1, the same sign as Up or W.
    return k != 0.f ? k : -axes_[static_cast<int>(GamepadAxis::LeftY)];
  }
  return 0.f;
}

// Edges come from comparing with the pending held state, not with the frame's state. A second
// press without a release counts as a repeat, and a release of a key that is not held leaves no up
// edge.
void Input::FeedKey(Key key, bool pressed) {
  if (key == Key::Unknown) return;
  const std::size_t i = Index(key);
  if (pressed && !pendingHeld_[i]) pendingDown_[i] = true;
  if (pressed && pendingHeld_[i]) pendingRepeat_[i] = true;
  if (!pressed && pendingHeld_[i]) pendingUp_[i] = true;
  pendingHeld_[i] = pressed;
}

void Input::TapKey(Key key) {
  if (key == Key::Unknown) return;
  // Being a set, it merges several taps of one key before the next frame into one.
  pendingTaps_.insert(key);
}

void Input::FeedMouseMove(glm::vec2 position) {
  pendingMouse_ = position;
  mousePresent_ = true;
}

void Input::FeedMouseButton(MouseButton b, bool pressed) {
  // A release alone does not prove there is a mouse: ReleaseAll feeds one for each button.
  if (pressed) mousePresent_ = true;
  const int i = static_cast<int>(b);
  if (pressed && !pendingMouseHeld_[i]) pendingMouseDown_[i] = true;
  if (!pressed && pendingMouseHeld_[i]) pendingMouseUp_[i] = true;
  pendingMouseHeld_[i] = pressed;
}

void Input::FeedScroll(float amount) {
  pendingScroll_ += amount;
}

void Input::FeedTouch(int fingerId, glm::vec2 position, TouchPhase phase) {
  pendingTouches_.push_back({fingerId, position, phase});
}

void Input::FeedGamepadButton(GamepadButton b, bool pressed) {
  const int i = static_cast<int>(b);
  if (pressed && !pendingPadHeld_[i]) pendingPadDown_[i] = true;
  if (!pressed && pendingPadHeld_[i]) pendingPadUp_[i] = true;
  pendingPadHeld_[i] = pressed;
}

// Going through the feeders gives an up edge to what was held and nothing to the rest. Index 0 is
// Key::Unknown, which FeedKey ignores.
void Input::ReleaseAll() {
  for (std::size_t i = 0; i < kKeys; ++i) FeedKey(static_cast<Key>(i), false);
  for (int b = 0; b < 3; ++b) FeedMouseButton(static_cast<MouseButton>(b), false);
}

void Input::BeginFrame() {
  // Keys tapped by the driver last frame go up now.
  for (Key k : releaseNext_) FeedKey(k, false);
  releaseNext_.clear();
  // Releases run first, so a key tapped again for the following frame gets both an up and a new
  // down edge there. A key that is already held is left alone and not scheduled for release.
  for (Key k : pendingTaps_) {
    if (!pendingHeld_[Index(k)]) {
      FeedKey(k, true);
      releaseNext_.insert(k);
    }
  }
  pendingTaps_.clear();

  // Held state carries over to later frames; the edge arrays are cleared after the copy so that
  // each edge is seen in one frame only.
  held_ = pendingHeld_;
  down_ = pendingDown_;
  up_ = pendingUp_;
  repeat_ = pendingRepeat_;
  pendingDown_.fill(false);
  pendingUp_.fill(false);
  pendingRepeat_.fill(false);
  inputString_ = std::move(pendingText_);
  // A moved-from string has unspecified content, so it must be emptied before more text is
  // appended.
  pendingText_.clear();

  mouseHeld_ = pendingMouseHeld_;
  mouseDown_ = pendingMouseDown_;
  mouseUp_ = pendingMouseUp_;
  pendingMouseDown_.fill(false);
  pendingMouseUp_.fill(false);
  // The delta must be taken before the old position is overwritten. Moving from x = 100 to 120
  // gives 20, which GetAxis reports as 1.
  mouseDelta_ = pendingMouse_ - mousePosition_;
  mousePosition_ = pendingMouse_;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0.f;

  padHeld_ = pendingPadHeld_;
  padDown_ = pendingPadDown_;
  padUp_ = pendingPadUp_;
  pendingPadDown_.fill(false);
  pendingPadUp_.fill(false);

  // Touches that ended last frame are gone; the rest stand still unless fed.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.f);
  }
  for (const PendingTouch& p : pendingTouches_) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == p.fingerId; });
    // An unknown finger starts as Began whatever phase was fed, unless the event already ends it.
    if (it == touches_.end()) {
      const bool over = p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled;
      touches_.push_back(
          {p.fingerId, p.position, glm::vec2(0.f), over ? p.phase : TouchPhase::Began});
      continue;
    }
    // Adds up over several events in one frame: x going 10, 14, 20 gives 4 + 6 = 10.
    it->deltaPosition += p.position - it->position;
    it->position = p.position;
    // A touch that began this frame stays "began" even if it also moved.
    if (it->phase != TouchPhase::Began || p.phase == TouchPhase::Ended ||
        p.phase == TouchPhase::Canceled)
      it->phase = p.phase;
  }
  pendingTouches_.clear();
}

}  // namespace gh
