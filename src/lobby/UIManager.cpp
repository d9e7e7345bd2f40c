/*
 * Keeps one lobby screen open at a time and remembers the way back through a previousScreen link
 * on each opened screen. Awake registers the instance and prepares the screens, and the main
 * screen opens at the end of the first frame after Start. Opening and going back both hide the
 * listed screens, show the destination and then update currentActiveScreen, which also gates the
 * back key.
 */
#include "lobby/UIManager.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"

namespace gh {
UIManager* UIManager::Instance(const Engine& engine) {
  return engine.Instance<UIManager>();
}

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  t.Method("OpenScreen", &UIManager::OpenScreenAt)
      .Method("OpenPreviosScreen", &UIManager::OpenPreviosScreen)
      .Method("OnBackButtonPressed", &UIManager::OnBackButtonPressed)
      .Field("mainScreen", &UIManager::mainScreen)
      .Field("screenShowAnimationDuration", &UIManager::screenShowAnimationDuration)
      .Field("allScreens", &UIManager::allScreens)
      .Field("currentActiveScreen", &UIManager::currentActiveScreen)
      .ClassValue("Instance", [](Engine& e) { return ToFieldValue(UIManager::Instance(e)); });
}

void UIManager::Awake() {
  GetEngine().SetInstance(this);
  Setup();
}

void UIManager::Setup() {
  allScreens.clear();
  for (UIScreen* s : GetAllScreens()) {
    allScreens.emplace_back(s);
    // The manager's animation settings overwrite those of the screen, and do so before Initialize
    // runs.
    s->screenEaseType = screenEaseType;
    s->screenShowAnimationDuration = screenShowAnimationDuration;
    // Until the first screen opens at the end of the first frame every screen is still
    // active: none may draw before then (ShowScreen fades the opened one in from 0).
    s->Initialize();
    if (CanvasGroup* group = s->canvasGroup.Get()) group->alpha = 0.f;
  }
}

std::vector<UIScreen*> UIManager::GetAllScreens() const {
  return GetComponentsInChildren<UIScreen>(true);
}

void UIManager::Start() {
  if (UIScreen* main = mainScreen.Get()) main->HideScreen();
  StartRoutine(OpenMainScreenAtEndOfFrame());
}

Routine UIManager::OpenMainScreenAtEndOfFrame() {
  co_await WaitEndOfFrame{};
  OpenScreen(mainScreen.Get());
}

void UIManager::Update() {
  // The phone's back key; before the first screen is open it does nothing at all.
  if (!currentActiveScreen) return;
  if (GetEngine().Require<Input>().GetKeyDown(Key::Escape)) OnBackButtonPressed();
}

void UIManager::OpenScreen(UIScreen* screen) {
  // Reopening the active screen is refused; otherwise it would become its own previousScreen.
  if (!screen || screen->IsDestroyed() || screen->isActive) return;
  Ref<UIScreen> target(screen);  // a state listener may destroy it
  // Iterates over a copy, because a state listener run by HideScreen could change allScreens
  // during the loop.
  const std::vector<Ref<UIScreen>> screens = allScreens;
  for (const auto& s : screens)
    if (UIScreen* each = s.Get()) each->HideScreen();
  if (!target) return;
  target->ShowScreen();
  // Reads currentActiveScreen before it is replaced. Opening B from A gives B a link to A; the
  // first screen opened gets an empty link, which is where going back stops.
  target->previousScreen = currentActiveScreen;
  currentActiveScreen = target;
}

// The index follows the order in which Setup collected the screens; one out of range is ignored.
void UIManager::OpenScreenAt(int index) {
  if (index < 0 || index >= static_cast<int>(allScreens.size())) return;
  OpenScreen(allScreens[static_cast<std::size_t>(index)].Get());
}

void UIManager::OpenPreviosScreen() {
  UIScreen* current = currentActiveScreen.Get();
  if (!current || !current->previousScreen) return;
  // Held as a Ref of its own, since hiding the screens may destroy the destination or alter the
  // link.
  Ref<UIScreen> previous = current->previousScreen;
  const std::vector<Ref<UIScreen>> screens = allScreens;
  for (const auto& s : screens)
    if (UIScreen* each = s.Get()) each->HideScreen();
  if (!previous) return;
  previous->ShowScreen();
  // Clears the link of the screen being left, while currentActiveScreen still names it. The
  // destination keeps its own link, so A, B, C can be walked back to B and then A.
  if (UIScreen* left = currentActiveScreen.Get()) left->previousScreen.Reset();
  currentActiveScreen = previous;
}

// Goes back first, so listeners see the destination as current. The event is raised even when
// there was no previous screen.
void UIManager::OnBackButtonPressed() {
  OpenPreviosScreen();
  onBackButtonPressed.Raise();
}

}  // namespace gh
