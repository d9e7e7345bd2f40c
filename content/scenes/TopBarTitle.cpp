#include "content/scenes/TopBarTitle.h"

#include "lobby/UIScreen.h"
#include "platform/ui/Text.h"

namespace gh {

void TopBarTitle::LateUpdate() {
  Text* title = Title.Get();
  if (!title) return;
  const UIScreen* studio = Studio.Get();
  const UIScreen* upgrade = Upgrade.Get();
  const char* name = studio && studio->isActive     ? "PAINT STUDIO"
                     : upgrade && upgrade->isActive ? "UPGRADES"
                                                    : "GARAGE";
  if (title->text != name) title->text = name;
}

}  // namespace gh
