/*
 * Turns a left click or a direct press into one raise of the click event.
 */
#include "platform/ui/Button.h"

namespace gh {

bool Button::Press() {
  if (!IsUsable()) return false;
  onClick.Raise();
  return true;
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button == MouseButton::Left) Press();
}

}  // namespace gh
