/*
 * Each frame chooses the back text by the speed text's length: "7" gets "00", "85" gets "0", and
 * an empty or four-character text leaves it unchanged.
 */
#include "session/SpeedUi.h"

#include "platform/ui/Text.h"

namespace gh {

const char* speedUi::Padding(std::size_t length) {
  switch (length) {
    case 1:
      return "00";
    case 2:
      return "0";
    case 3:
      return " ";
    default:
      return nullptr;
  }
}

void speedUi::Update() {
  const Text* main = Main.Get();
  Text* back = Back.Get();
  if (!main || !back) return;
  if (const char* padding = Padding(main->text.size())) back->text = padding;
}

}  // namespace gh
