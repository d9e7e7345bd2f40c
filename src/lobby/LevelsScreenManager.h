// Listens to the state of one lobby screen (the levels screen) from the moment it starts;
// the handler takes no action yet.
#pragma once

#include "lobby/ScreenState.h"
#include "lobby/UIScreen.h"
#include "platform/core/Component.h"

namespace gh {

class LevelsScreenManager : public Component {
  GH_COMPONENT(LevelsScreenManager)

 public:
  Ref<UIScreen> screenRef;

  void ScreenStateChanged(ScreenState state);

  void Start() override;
  void OnDestroy() override;

 private:
  Ref<UIScreen> subscribed_;
  ListenerId listener_ = 0;
};

}  // namespace gh
