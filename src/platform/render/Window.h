// The game window: an SDL2 window with an OpenGL 3.3 core (or ES 3.0) context, vsync,
// resizing, F11 fullscreen, high-DPI pixels and a frame-rate cap. Its event pump feeds
// gh::Input (keys, mouse, touches, gamepads, tilt) and reports app pause/resume/quit.
//
//   std::string error;
//   auto window = Window::Open({.title = "Gearhouse"}, error);   // null + error: no display
//   engine.Require<Renderer>().SetBackend(std::make_unique<GlRenderBackend>(*window));
//   while (window->PumpEvents(engine.Require<Input>())) engine.Frame(dt);  // draws + presents
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace gh {

class Input;

struct WindowSettings {
  std::string title = "Gearhouse";
  glm::ivec2 size{1280, 720};  // in screen points
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // no visible window: off-screen pictures (tests, --render)
  bool highDpi = true;
  bool vsync = true;
  bool gles = false;  // an OpenGL ES 3.0 context (phones) instead of 3.3 core
};

class Window {
 public:
  // Opens the window and makes its GL context current. Null, with a one-line reason in
  // `error`, when there is no display or no suitable GL.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // --- once per frame
  // Handles pending events: feeds `input`, toggles fullscreen on F11, raises the
  // callbacks. Returns false once the window was closed (after paused and quit).
  bool PumpEvents(Input& input);
  // Shows the drawn frame and waits for the frame-rate cap (<= 0: none).
  void Present(int targetFrameRate, bool vsync);

  // --- state
  glm::ivec2 DrawableSize() const;  // GL pixels; (0, 0) while minimised
  glm::ivec2 Size() const;          // screen points
  bool Minimised() const;
  bool Hidden() const { return settings_.hidden; }
  bool IsGles() const { return settings_.gles; }
  bool Fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
  void SetTitle(const std::string& title);
  std::string_view VideoDriver() const;
  void MakeCurrent();

  // --- text typing: while active, typed text goes to Input::FeedText (the UI's focused
  // field reads it from there) and touch devices show their keyboard.
  void SetTextInputActive(bool active);
  bool TextInputActive() const { return textInput_; }

  // --- callbacks (all optional)
  std::function<void(bool paused)> onPauseChanged;  // minimised, hidden, backgrounded, closing
  std::function<void()> onQuit;                     // the window was closed
  std::function<void(glm::ivec2 drawable)> onResized;
  std::function<void(std::string_view utf8)> onTextInput;  // also fed to Input

  // Opens a web address in the browser (SDL_OpenURL); for Engine::SetURLOpener.
  static void OpenURL(const std::string& url);
  static std::function<void(const std::string&)> UrlOpener();

 private:
  Window() = default;
  void UpdatePaused(Input& input);
  int FingerSlot(long long sdlFinger, bool release);
  void FeedTiltFromKeys(Input& input);

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool textInput_ = false;
  bool minimised_ = false;
  bool focused_ = true;
  bool background_ = false;
  bool paused_ = false;
  bool closed_ = false;
  int swapInterval_ = -2;  // unknown
  std::uint64_t lastPresent_ = 0;
  void* controller_ = nullptr;     // SDL_GameController
  void* accelerometer_ = nullptr;  // SDL_Sensor
  std::map<long long, int> fingers_;
  bool arrowLeft_ = false, arrowRight_ = false, arrowUp_ = false, arrowDown_ = false;
};

}  // namespace gh
