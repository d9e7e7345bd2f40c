// Connects a window to an engine: the GL renderer draws into it and the UI follows the
// window size and opens text input when a field is focused. For real play also web
// addresses open in the browser and window pause/close reach the engine's app pause and
// quit. Undone when the attachment is destroyed.
//
//   std::string error;
//   auto window = Window::Open({}, error);
//   if (!window) { /* print error, suggest --drive */ }
//   WindowAttachment attached(engine, *window);
//   while (window->PumpEvents(engine.Require<Input>()) && !engine.QuitRequested())
//     engine.Frame(secondsSinceLastFrame);  // draws and presents (frame-rate cap included)
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/core/Event.h"

namespace gh {

class Engine;
class Window;

struct WindowAttachmentSettings {
  // A driven run keeps the driver's pause, quit and recorded web addresses; the window
  // only draws and sizes the UI.
  bool driven = false;
  // Told each drawable size after the UI has taken it (the device's safe area, say).
  std::function<void(glm::ivec2)> resized;
};

class WindowAttachment {
 public:
  // The window must outlive this attachment.
  WindowAttachment(Engine& engine, Window& window, WindowAttachmentSettings settings = {});
  WindowAttachment(const WindowAttachment&) = delete;
  WindowAttachment& operator=(const WindowAttachment&) = delete;
  ~WindowAttachment();

 private:
  Engine& engine_;
  Window& window_;
  WindowAttachmentSettings settings_;
  ListenerId textInputListener_ = 0;
};

}  // namespace gh
