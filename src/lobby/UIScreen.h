// One full-screen panel of the lobby: shown with a fade-in of its canvas group, hidden at
// once, announcing each show and hide; remembers the screen it replaced (the back link).
#pragma once

#include "lobby/ScreenState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Ease.h"
#include "platform/ui/GraphicRaycaster.h"

namespace gh {

class UIScreen : public Component {
  GH_COMPONENT(UIScreen)

 public:
  // --- fields (the manager overwrites the two animation settings at set-up)
  Ease screenEaseType = Ease::OutCubic;
  float screenShowAnimationDuration = 0.5f;
  bool isActive = false;
  Ref<Canvas> canvas;
  Ref<CanvasGroup> canvasGroup;
  Ref<GraphicRaycaster> graphicRaycaster;
  Event<ScreenState> OnScreenStateChanged;
  Ref<UIScreen> previousScreen;

  // --- operations
  // Takes the canvas, canvas group and raycaster of the own object where not set.
  void Initialize();
  void Enable();
  void Disable();
  void ShowScreen();
  void HideScreen();
  // Bound to buttons: the manager above this screen opens it.
  void Open();

  void Awake() override { Initialize(); }

  static void Reflect(TypeBuilder<UIScreen>& t) {
    t.Method("Open", &UIScreen::Open)
        .Method("ShowScreen", &UIScreen::ShowScreen)
        .Method("HideScreen", &UIScreen::HideScreen)
        .Field("isActive", &UIScreen::isActive)
        .Field("previousScreen", &UIScreen::previousScreen)
        .Field("screenShowAnimationDuration", &UIScreen::screenShowAnimationDuration)
        .Getter("canvasGroupAlpha", [](const UIScreen* s) -> nlohmann::json {
          if (!s || !s->canvasGroup) return nullptr;
          return s->canvasGroup->alpha;
        });
  }
};

}  // namespace gh
