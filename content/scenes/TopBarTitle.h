// The title bar's name of the screen on show: the upgrades have their own, the paint studio
// none (its header, drawn over this place, names it), every other screen of the garage
// keeps GARAGE (the career and settings screens show BACK in its place).
#pragma once

#include "platform/core/Component.h"

namespace gh {

class Text;
class UIScreen;

class TopBarTitle : public Component {
  GH_COMPONENT(TopBarTitle)
 public:
  Ref<Text> Title;
  Ref<UIScreen> Studio, Upgrade;

  void LateUpdate() override;
};

}  // namespace gh
