// The studio's marks on its pick lists: a chosen mark (the pick of this visit), an
// applied mark (what the car wore at the opening or the last Apply) and the orange tint
// of a selected button among plain ones (finish, rim-material and rim-type buttons).
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Ref.h"

namespace gh {

class Object;
class UIImage;

class StudioMarks {
 public:
  // Index that clears a list instead of marking one of its entries.
  static constexpr int kNone = 99;
  static constexpr glm::vec4 kPlainTint{39.f / 255.f, 38.f / 255.f, 45.f / 255.f, 1.f};
  static constexpr glm::vec4 kSelectedTint{252.f / 255.f, 130.f / 255.f, 47.f / 255.f, 1.f};
  static constexpr glm::vec4 kTabTint{221.f / 255.f, 221.f / 255.f, 221.f / 255.f, 200.f / 255.f};

  // Hides every mark of the list, then shows the one at `index` (none for kNone or a
  // position the list does not have). True when a mark was shown.
  static bool Choose(const std::vector<Ref<Object>>& list, int index);
  static void HideAll(const std::vector<Ref<Object>>& list);
  // Every image gets the plain tint, the one at `index` the selected tint.
  static void Tint(const std::vector<Ref<UIImage>>& buttons, int index,
                   glm::vec4 plain = kPlainTint);
};

}  // namespace gh
