/*
 * Owns an SDL window with its OpenGL context and turns SDL events into calls on Input. Open builds
 * the window in steps and lets the destructor undo a half-finished one. The main loop is expected
 * to call PumpEvents, which feeds input and returns false once the window is closed, and then
 * Present after drawing. Close, minimise, background and focus states are gathered in flags that
 * UpdatePaused folds into one paused state. Positions reach Input in drawable pixels with y up,
 * whatever the units SDL reports.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#ifdef GH_SANITIZE_BUILD
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace gh {

namespace {

// Letters, digits and function keys are mapped by offset, so Key must list A to Z, Alpha0 to
// Alpha9 and F1 to F12 without gaps: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. The codes
// follow the keyboard layout, not the physical position. Keys without a match become Unknown,
// which PumpEvents does not feed.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // a phone's back button
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    default:
      return Key::Unknown;
  }
}

// Buttons without a counterpart give nullopt, and PumpEvents drops their events.
std::optional<GamepadButton> MapButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DPadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    default:
      return std::nullopt;
  }
}

// Works like MapButton: an axis not listed here gives nullopt and its motion is ignored.
std::optional<GamepadAxis> MapAxis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return GamepadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return GamepadAxis::TriggerRight;
    default:
      return std::nullopt;
  }
}

float AxisValue(GamepadAxis axis, Sint16 raw) {
  // The raw range is lopsided: -32768 / 32767 lies slightly below -1, hence the clamp. A left
  // stick pushed up, raw -16384, comes out as about +0.5 after the flip below.
  float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
  // SDL's sticks grow downwards; ours grow upwards like the "Vertical" axis.
  if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;
  return v;
}

// Number of Window objects that got past SDL initialisation. Open raises it and the destructor
// lowers it; the destructor that reaches zero calls SDL_QuitSubSystem.
int g_sdlUsers = 0;

#ifdef GH_SANITIZE_BUILD
// LeakSanitizer names a leak by the library that made it and cannot once that library is
// unloaded; the system's GL driver is unloaded when the display closes, before the check at
// exit. The sanitizer build keeps every library loaded now until the process ends, so its
// suppressions can name them.
void KeepLoadedLibrariesToExit() {
  // Names are gathered first and reopened after the walk, so the dynamic loader is not called back
  // from inside its own iteration.
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        // The main program is reported with an empty name and needs no pinning.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // RTLD_NOLOAD makes this load nothing new; it only adds RTLD_NODELETE to libraries already in
  // memory. The handles are left open on purpose, since the libraries are to stay.
  for (const std::string& name : names)
    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

}  // namespace

// Returns null and fills `error` on failure. After the Window object exists, an early return
// destroys it, and the destructor releases whatever had been made up to that point.
std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  // Hints come before SDL_InitSubSystem because SDL reads several of them while its subsystems
  // start.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, settings.highDpi ? "0" : "1");
  SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as touches only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return nullptr;
  }
  // Raised right before the Window is made, since the destructor lowers it on the failure paths
  // below as well.
  ++g_sdlUsers;
  std::unique_ptr<Window> w(new Window());
  w->settings_ = settings;
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // These two drivers run without showing anything. That is fine for a hidden window, but a
  // visible one would seem to open and never appear, so it is refused.
  if (!settings.hidden && (driver == "offscreen" || driver == "dummy")) {
    error =
        "cannot open a display (no window system; SDL video driver '" + std::string(driver) + "')";
    return nullptr;
  }
  // Context attributes must be set before the window is created, because the window's pixel format
  // is chosen from them. The reset drops values left by an earlier Open.
  SDL_GL_ResetAttributes();
  if (settings.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A size of zero or less is raised to one pixel.
  w->window_ =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(settings.size.x, 1), std::max(settings.size.y, 1), flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL ") + (settings.gles ? "ES 3.0" : "3.3 core") +
            " context: " + SDL_GetError();
    return nullptr;
  }
#ifdef GH_SANITIZE_BUILD
  KeepLoadedLibrariesToExit();
#endif
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // -2 stands for an interval not known to be set. It equals neither 0 nor 1, so when the call
  // below fails, the first Present tries again.
  w->swapInterval_ = -2;
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) == 0)
    w->swapInterval_ = settings.vsync ? 1 : 0;
  // Takes the first accelerometer that really opens; one that fails to open does not end the
  // search. With none, accelerometer_ stays null and PumpEvents uses the arrow keys.
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      w->accelerometer_ = SDL_SensorOpen(i);
      if (w->accelerometer_) break;
    }
  }
  if (!w->accelerometer_) Log::Debug("no accelerometer: the arrow keys stand in for tilt");
  Log::Info("window open: ", w->DrawableSize().x, "x", w->DrawableSize().y, " pixels, video ",
            driver, settings.hidden ? " (hidden)" : "");
  return w;
}

// The null checks matter because Open may give up before a part exists. The order matters too:
// devices are closed while their subsystems still run, the context goes before its window, and SDL
// is shut down last.
Window::~Window() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (--g_sdlUsers <= 0) {
    g_sdlUsers = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  }
}

// The size in pixels, which can exceed Size() on high-DPI displays. A minimised window gives 0x0,
// so callers must be ready for an empty area.
glm::ivec2 Window::DrawableSize() const {
  if (Minimised()) return {0, 0};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

// Combines the flag kept by PumpEvents with SDL's own state. The flag also covers a visible window
// that was hidden, and SDL's state counts even before the matching event has been pumped.
bool Window::Minimised() const {
  return minimised_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::Fullscreen() const {
  // SDL's desktop fullscreen mask contains the plain fullscreen bit, so either mode counts.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning("could not switch fullscreen: ", SDL_GetError());
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

std::string_view Window::VideoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

void Window::SetTextInputActive(bool active) {
  // Repeated calls with the same value do nothing, so a caller may set the state every frame
  // without restarting text input.
  if (active == textInput_) return;
  textInput_ = active;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void Window::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("could not open ", url, ": ", SDL_GetError());
}

std::function<void(const std::string&)> Window::UrlOpener() {
  // Captures nothing, so the returned function may be kept after the window is gone.
  return [](const std::string& url) { OpenURL(url); };
}

// Gives a finger the same small number from press to release. With numbers 0 and 2 in use, a new
// finger gets 1.
int Window::FingerSlot(long long sdlFinger, bool release) {
  auto it = fingers_.find(sdlFinger);
  int slot = 0;
  if (it != fingers_.end()) {
    slot = it->second;
  } else {
    // The lowest free number, like a phone's finger ids.
    for (bool used = true; used;) {
      // The map is ordered by SDL's finger id, not by slot, so one pass can step onto a number
      // already passed by. The search repeats until a whole pass finds no clash.
      used = false;
      for (const auto& [f, s] : fingers_)
        if (s == slot) used = true, ++slot;
    }
    fingers_[sdlFinger] = slot;
  }
  // Freed only after the slot was read, so the release event still carries the finger's number and
  // the next finger may reuse it.
  if (release) fingers_.erase(sdlFinger);
  return slot;
}

// Must be called after any change to the four flags. It acts on changes only: losing focus and
// then being minimised gives one pause, and resuming needs all the reasons to be gone.
void Window::UpdatePaused(Input& input) {
  const bool paused = closed_ || minimised_ || background_ || !focused_;
  if (paused == paused_) return;
  paused_ = paused;
  // Key releases that happen while the window is away may not arrive, so held input is let go
  // here, before the callback runs.
  if (paused) input.ReleaseAll();
  if (onPauseChanged) onPauseChanged(paused);
}

void Window::FeedTiltFromKeys(Input& input) {
  // Without an accelerometer the arrow keys tilt the device: left/right steer, up/down pitch.
  const float x = (arrowRight_ ? 0.5f : 0.f) - (arrowLeft_ ? 0.5f : 0.f);
  // Opposite arrows cancel out. With none held the tilt is (0, -1, 0), a device at rest with one g
  // pulling down.
  const float z = (arrowUp_ ? 0.5f : 0.f) - (arrowDown_ ? 0.5f : 0.f);
  input.FeedTilt({x, -1.f, z});
}

// Empties SDL's queue without waiting for new events. The callbacks run from inside this loop.
bool Window::PumpEvents(Input& input) {
  // Mouse events come in window points, which may be larger than pixels. The lower bound of 1
  // avoids dividing by zero.
  const glm::vec2 points = glm::max(glm::vec2(Size()), glm::vec2(1.f));
  int dw = 0, dh = 0;
  // Asks SDL directly because DrawableSize() answers 0x0 for a minimised window, which would send
  // positions to zero.
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const glm::vec2 pixels(dw, dh);
  const glm::vec2 scale = pixels / points;
  // Scales points to pixels and flips y. In an 800x600 window with 1600x1200 pixels, (100, 50)
  // becomes (200, 1100).
  auto toPixels = [&](float x, float y) { return glm::vec2(x * scale.x, pixels.y - y * scale.y); };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        // Further quit events are ignored, so onQuit runs once. closed_ is set first because
        // UpdatePaused reads it.
        if (!closed_) {
          closed_ = true;
          UpdatePaused(input);  // a closing app is paused first, as on a phone
          if (onQuit) onQuit();
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        background_ = true;
        UpdatePaused(input);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        UpdatePaused(input);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_HIDDEN:  // a hidden (off-screen) window is hidden on purpose
            minimised_ = !settings_.hidden;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // A hidden window keeps counting as focused; otherwise losing focus would pause it
            // although nobody can bring it to the front.
            focused_ = settings_.hidden;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The size handed over is in pixels, and is 0x0 while the window is minimised.
            if (onResized) onResized(DrawableSize());
            break;
          default:
            break;
        }
        UpdatePaused(input);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Repeats are skipped, or holding F11 would flip the mode back and forth. The key is still
        // fed to Input below like other keys.
        if (down && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        const Key key = MapKey(e.key.keysym.sym);
        // Remembered here because FeedTiltFromKeys needs the held state after the loop, not the
        // single events.
        if (key == Key::Left) arrowLeft_ = down;
        if (key == Key::Right) arrowRight_ = down;
        if (key == Key::Up) arrowUp_ = down;
        if (key == Key::Down) arrowDown_ = down;
        if (key != Key::Unknown) input.FeedKey(key, down);
        break;
      }
      case SDL_TEXTINPUT:
        input.FeedText(e.text.text);
        if (onTextInput) onTextInput(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL derives from touches are dropped; the finger cases below already
        // deliver them, and a tap would count twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.FeedMouseMove(
              toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // The position goes in before the button, so a click lands where it happened even when no
        // motion event came first.
        input.FeedMouseMove(
            toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) input.FeedMouseButton(MouseButton::Left, down);
        if (e.button.button == SDL_BUTTON_RIGHT) input.FeedMouseButton(MouseButton::Right, down);
        if (e.button.button == SDL_BUTTON_MIDDLE) input.FeedMouseButton(MouseButton::Middle, down);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
          input.FeedScroll(e.wheel.preciseY != 0.f ? e.wheel.preciseY
                                                   : static_cast<float>(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const bool up = e.type == SDL_FINGERUP;
        // On release this also frees the slot, so it must run exactly once per event.
        const int id = FingerSlot(static_cast<long long>(e.tfinger.fingerId), up);
        // Finger positions are 0..1 of the window, origin top-left.
        const glm::vec2 p(e.tfinger.x * pixels.x, (1.f - e.tfinger.y) * pixels.y);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : up                     ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        input.FeedTouch(id, p, phase);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // One gamepad is used at a time; others plugged in meanwhile are ignored. For this event
        // `which` is a device index, which is what SDL_GameControllerOpen takes.
        if (!controller_) {
          controller_ = SDL_GameControllerOpen(e.cdevice.which);
          if (controller_) {
            Log::Info("gamepad connected: ",
                      SDL_GameControllerName(static_cast<SDL_GameController*>(controller_)));
            input.FeedGamepadConnected(true);
          }
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // In the removal event `which` is an instance id, not an index, so it is compared with the
        // id of the open gamepad. Unplugging another device changes nothing.
        if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                               static_cast<SDL_GameController*>(controller_))) == e.cdevice.which) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
          controller_ = nullptr;
          input.FeedGamepadConnected(false);
          // No more axis events will come from this gamepad, so a stick held while unplugging
          // would otherwise stay pushed.
          for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
            input.FeedGamepadAxis(static_cast<GamepadAxis>(a), 0.f);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (const auto axis = MapAxis(e.caxis.axis))
          input.FeedGamepadAxis(*axis, AxisValue(*axis, e.caxis.value));
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const auto b = MapButton(e.cbutton.button))
          input.FeedGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_SENSORUPDATE:
        if (accelerometer_) {
          // SDL reports m/s^2 pointing away from the earth; tilt is in g towards it.
          const float* v = e.sensor.data;
          // Lying still, the sensor reads about 9.8 along the axis pointing up; negated and
          // divided this gives -1 there, the same convention as the arrow-key tilt.
          input.FeedTilt(-glm::vec3(v[0], v[1], v[2]) / SDL_STANDARD_GRAVITY);
        }
        break;
      default:
        break;
    }
  }
  // Done after the queue is empty, so the tilt reflects the latest arrow state, and on every call,
  // even when no key event came.
  if (!accelerometer_) FeedTiltFromKeys(input);
  if (Minimised() && !closed_) SDL_Delay(10);  // nothing is drawn: do not spin
  return !closed_;
}

// Shows the frame, then waits so that frames start no faster than targetFrameRate. Zero or less
// means no cap, leaving only vsync to slow the loop.
void Window::Present(int targetFrameRate, bool vsync) {
  const int interval = vsync ? 1 : 0;
  // The driver is called only when the setting changes. The value is recorded whether or not the
  // call succeeds, so a refusal is not retried each frame.
  if (interval != swapInterval_) {
    SDL_GL_SetSwapInterval(interval);
    swapInterval_ = interval;
  }
  SDL_GL_SwapWindow(window_);
  if (targetFrameRate <= 0) {
    // Kept up to date without a cap too, so that a cap switched on later measures from the last
    // frame.
    lastPresent_ = SDL_GetPerformanceCounter();
    return;
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // Ticks per frame, rounded down: at 1,000,000,000 ticks a second and 60 frames this is
  // 16,666,666.
  const auto frameTicks = static_cast<std::uint64_t>(frequency / targetFrameRate);
  const std::uint64_t due = lastPresent_ + frameTicks;
  std::uint64_t now = SDL_GetPerformanceCounter();
  // Zero means no frame has been timed yet, so the first one does not wait.
  if (lastPresent_ != 0 && now < due) {
    const double waitMs = static_cast<double>(due - now) * 1000.0 / frequency;
    // SDL_Delay may sleep longer than asked, so it covers all but the last stretch and the loop
    // below spins through the rest. A wait of 10.5 ms sleeps 9 ms and spins about 1.5 ms.
    if (waitMs > 2.0) SDL_Delay(static_cast<Uint32>(waitMs - 1.0));
    while ((now = SDL_GetPerformanceCounter()) < due) {
    }
    lastPresent_ = due;  // keep the rhythm even when a wait overshoots a little
  } else {
    // A late frame restarts the rhythm from now. Counting on from the missed time would let the
    // next frames rush to catch up.
    lastPresent_ = now;
  }
}

}  // namespace gh
