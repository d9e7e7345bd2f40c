/*
 * Subscribes to a screen's state event in Start and remembers that screen, so OnDestroy removes
 * the listener from the right one even if screenRef has changed since.
 */
#include "lobby/LevelsScreenManager.h"

namespace gh {

void LevelsScreenManager::Start() {
  UIScreen* screen = screenRef.Get();
  if (!screen) return;
  subscribed_ = screen;
  listener_ = screen->OnScreenStateChanged.AddListener(
      [self = Ref<LevelsScreenManager>(this)](ScreenState state) {
        if (self) self->ScreenStateChanged(state);
      });
}

void LevelsScreenManager::ScreenStateChanged(ScreenState) {}

void LevelsScreenManager::OnDestroy() {
  if (UIScreen* screen = subscribed_.Get()) screen->OnScreenStateChanged.RemoveListener(listener_);
}

}  // namespace gh
