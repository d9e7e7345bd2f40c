// Connects a window to an engine for real play: the GL renderer draws into it, web
// addresses open in the browser, window pause/close reach the engine's app pause and
// quit, and (with the UI module) the UI follows the window size and opens text input
// when a field is focused. Undone when the attachment is destroyed.
//
//   std::string error;
//   auto window = Window::Open({}, error);
//   if (!window) { /* print error, suggest --drive */ }
//   WindowAttachment attached(engine, *window);
//   while (window->PumpEvents(engine.Require<Input>()) && !engine.QuitRequested())
//     engine.Frame(secondsSinceLastFrame);  // draws and presents (frame-rate cap included)
#pragma once

#include "platform/core/Event.h"

namespace gh {

class Engine;
class Window;

class WindowAttachment {
 public:
  // The window must outlive this attachment.
  WindowAttachment(Engine& engine, Window& window);
  WindowAttachment(const WindowAttachment&) = delete;
  WindowAttachment& operator=(const WindowAttachment&) = delete;
  ~WindowAttachment();

 private:
  Engine& engine_;
  Window& window_;
  ListenerId textInputListener_ = 0;
};

}  // namespace gh
