// The lobby's screen stack: one screen shown at a time, opening a screen remembers the
// one it replaced, and the back key (Escape) walks back along those links, announcing
// every back press.
#pragma once

#include <vector>

#include "lobby/UIScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Ease.h"

namespace gh {

class UIManager : public Component {
  GH_COMPONENT(UIManager)

 public:
  // --- fields
  Ref<UIScreen> mainScreen;
  Ease screenEaseType = Ease::OutCubic;
  float screenShowAnimationDuration = 0.5f;
  Event<> onBackButtonPressed;
  std::vector<Ref<UIScreen>> allScreens;
  Ref<UIScreen> currentActiveScreen;

  // The most recently created manager (empty once it is destroyed).
  static UIManager* Instance(const Engine& engine);

  // --- operations
  void Setup();
  std::vector<UIScreen*> GetAllScreens() const;
  void OpenScreen(UIScreen* screen);
  // Bound to buttons: opens entry `index` of allScreens.
  void OpenScreenAt(int index);
  void OpenPreviosScreen();
  void OnBackButtonPressed();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<UIManager>& t);

 private:
  Routine OpenMainScreenAtEndOfFrame();
};

}  // namespace gh
