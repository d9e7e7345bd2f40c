#include "content/scenes/TopBarTitle.h"

#include "lobby/UIScreen.h"
#include "platform/ui/Text.h"

namespace gh {

void TopBarTitle::LateUpdate() {
  Text* title = Title.Get();
  if (!title) return;
  const UIScreen* studio = Studio.Get();
  const UIScreen* upgrade = Upgrade.Get();
  // The studio names itself in its own header, over this place.
  const char* name = studio && studio->isActive     ? ""
                     : upgrade && upgrade->isActive ? "UPGRADES"
                                                    : "GARAGE";
  if (title->text != name) title->text = name;
}

}  // namespace gh
