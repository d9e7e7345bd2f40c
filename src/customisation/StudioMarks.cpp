/*
 * Keeps pick lists showing a single choice by resetting every entry and then highlighting one.
 */
#include "customisation/StudioMarks.h"

#include "platform/core/Object.h"
#include "platform/ui/UIImage.h"

namespace gh {

void StudioMarks::HideAll(const std::vector<Ref<Object>>& list) {
  for (const Ref<Object>& mark : list)
    if (Object* o = mark.Get()) o->SetActive(false);
}

bool StudioMarks::Choose(const std::vector<Ref<Object>>& list, int index) {
  HideAll(list);
  // The list is already hidden here, so kNone or an index out of range leaves it without a mark.
  if (index == kNone || index < 0 || index >= static_cast<int>(list.size())) return false;
  Object* mark = list[static_cast<std::size_t>(index)].Get();
  if (!mark) return false;
  mark->SetActive(true);
  return true;
}

void StudioMarks::Tint(const std::vector<Ref<UIImage>>& buttons, int index, glm::vec4 plain) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    UIImage* image = buttons[i].Get();
    if (!image) continue;
    // An index that matches no button, such as -1, turns them all plain.
    image->color = static_cast<int>(i) == index ? kSelectedTint : plain;
  }
}

}  // namespace gh
