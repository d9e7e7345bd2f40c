/*
 * Shows and hides a lobby panel by switching its canvas, its object and isActive together. Showing
 * then starts the canvas group's fade, and both directions raise the state event last, so handlers
 * find the panel already switched.
 */
#include "lobby/UIScreen.h"

#include "lobby/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/TweenService.h"

namespace gh {

void UIScreen::Initialize() {
  if (!canvas) canvas = GetComponent<Canvas>();
  if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
  if (!graphicRaycaster) graphicRaycaster = GetComponent<GraphicRaycaster>();
}

void UIScreen::Enable() {
  Initialize();
  if (Canvas* c = canvas.Get()) c->SetEnabled(true);
  GetObject().SetActive(true);
  isActive = true;
}

void UIScreen::Disable() {
  Initialize();
  if (Canvas* c = canvas.Get()) c->SetEnabled(false);
  GetObject().SetActive(false);
  isActive = false;
}

void UIScreen::ShowScreen() {
  Enable();
  if (CanvasGroup* group = canvasGroup.Get()) {
    // Zeroed on every show, because an earlier fade leaves the group at 1 and the tween would have
    // nothing to change.
    group->alpha = 0.f;
    GetEngine().Require<TweenService>().Alpha(*group, 1.f, screenShowAnimationDuration,
                                              screenEaseType);
  }
  OnScreenStateChanged.Raise(ScreenState::ENABLED);
}

void UIScreen::HideScreen() {
  Disable();
  OnScreenStateChanged.Raise(ScreenState::DISABLED);
}

void UIScreen::Open() {
  Object* parent = GetObject().Parent();
  UIManager* manager = parent ? parent->GetComponentInParent<UIManager>() : nullptr;
  // A screen with no manager above it falls back to the live one.
  if (!manager) manager = UIManager::Instance(GetEngine());
  if (manager) manager->OpenScreen(this);
}

}  // namespace gh
