/*
 * Wires a window and an engine together on construction and undoes it on destruction. Size, pause
 * and quit travel from window callbacks to the engine side, while the UI's text-input event
 * travels back to the window. A driven run leaves pause, quit and web addresses alone.
 */
#include "platform/render/WindowAttachment.h"

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/UISystem.h"

namespace gh {

WindowAttachment::WindowAttachment(Engine& engine, Window& window,
                                   WindowAttachmentSettings settings)
    : engine_(engine), window_(window), settings_(settings) {
  engine.Require<Renderer>().SetBackend(std::make_unique<GlRenderBackend>(window));
  if (!settings_.driven) {
    engine.SetURLOpener(Window::UrlOpener());
    window.onPauseChanged = [&engine](bool paused) { engine.SetApplicationPaused(paused); };
    window.onQuit = [&engine] { engine.Quit(); };
  }
  UISystem& ui = engine.Require<UISystem>();
  const auto resize = [&ui, resized = settings_.resized](glm::ivec2 drawable) {
    // A minimised window measures (0, 0); the UI then keeps its last real size.
    if (drawable.x <= 0 || drawable.y <= 0) return;
    ui.SetScreenSize(glm::vec2(drawable));
    if (resized) resized(drawable);
  };
  resize(window.DrawableSize());
  window.onResized = resize;
  textInputListener_ =
      ui.textInputChanged.AddListener([&window](bool on) { window.SetTextInputActive(on); });
  // The listener hears only later changes, and a field may already want text.
  window.SetTextInputActive(ui.WantsTextInput());
}

WindowAttachment::~WindowAttachment() {
  if (UISystem* ui = engine_.Find<UISystem>())
    ui->textInputChanged.RemoveListener(textInputListener_);
  // The callback holds a reference to the UI system, and the window outlives this attachment.
  window_.onResized = nullptr;
  if (!settings_.driven) {
    window_.onPauseChanged = nullptr;
    window_.onQuit = nullptr;
    engine_.SetURLOpener(nullptr);
  }
  if (Renderer* renderer = engine_.Find<Renderer>()) renderer->SetBackend(nullptr);
}

}  // namespace gh
