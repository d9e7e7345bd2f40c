/*
 * Keeps a chosen index into the options, mirrors it in the caption, and builds the open list from
 * scratch each time it is shown. Every value change goes through one setter that clamps, refreshes
 * the caption and then optionally notifies. The list and its blocker exist only while open;
 * picking an item, clicking the blocker or disabling the dropdown leads to Hide, which removes
 * both.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"

namespace gh {
namespace {
constexpr int kListSortingOrder = 30000;  // above every screen
}

int Dropdown::Clamp(int v) const {
  if (options.empty()) return 0;
  // With three options, 7 becomes 2 and -1 becomes 0.
  return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
  Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
  Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
  v = Clamp(v);
  if (v == value_) {
    // The index is the same, but the option's text or image may have been edited, so the caption
    // is still refreshed.
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Raise(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& labels) {
  for (const auto& l : labels) options.push_back({l, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Resets the index without raising onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The options are public and can shrink without the index being clamped again; a stale index
  // then blanks the caption instead of reading past the end.
  const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
  if (Text* caption = captionText.Get()) caption->text = has ? options[value_].text : std::string();
  if (UIImage* image = captionImage.Get())
    image->texture = has ? options[value_].image : TextureRef{};
}

void Dropdown::Awake() {
  Selectable::Awake();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
  if (data.button != MouseButton::Left || !IsUsable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (IsExpanded() || !IsUsable()) return;
  Scene& scene = GetScene();
  // Only a canvas with no canvas above it replaces the starting value, so nested canvases are
  // passed over. With no canvas at all, the blocker goes under the dropdown itself.
  Object* root = &GetObject();
  for (Object* o = root; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) root = o;

  // A full-window catcher below the list: a click outside the list closes it.
  Object& blocker = UIFactory::CreateElement(scene, "Blocker", root);
  blocker.GetComponent<RectTransform>()->Stretch();
  auto& blockerCanvas = blocker.AddComponent<Canvas>();
  blockerCanvas.overrideSorting = true;
  // One layer below the list, so item clicks reach the items and the rest of the window reaches
  // the blocker.
  blockerCanvas.sortingOrder = kListSortingOrder - 1;
  blocker.AddComponent<UIImage>().color = glm::vec4(0.f);
  blocker.AddComponent<Button>().onClick.AddListener([this] { Hide(); });
  blocker_ = &blocker;

  Object& list = UIFactory::CreateElement(scene, "Dropdown List", &GetObject());
  auto* rt = list.GetComponent<RectTransform>();
  // Anchored along the dropdown's bottom edge with the pivot at the list's top, so it hangs below
  // at the same width. Four options at 60 units make it 240 high.
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {1.f, 0.f};
  rt->pivot = {0.5f, 1.f};
  rt->anchoredPosition = {0.f, 0.f};
  rt->sizeDelta = {0.f, itemHeight * static_cast<float>(options.size())};
  auto& listCanvas = list.AddComponent<Canvas>();
  listCanvas.overrideSorting = true;
  listCanvas.sortingOrder = kListSortingOrder;
  list.AddComponent<UIImage>().color = glm::vec4(0.15f, 0.15f, 0.15f, 0.95f);
  for (std::size_t i = 0; i < options.size(); ++i) {
    Object& item =
        UIFactory::CreateButton(scene, "Item " + std::to_string(i) + ": " + options[i].text, &list,
                                options[i].text, itemFontSize);
    auto* irt = item.GetComponent<RectTransform>();
    irt->anchorMin = {0.f, 1.f};
    irt->anchorMax = {1.f, 1.f};
    irt->pivot = {0.5f, 1.f};
    // Rows stack downward from the list's top edge: with 60-unit rows, item 2 starts at -120.
    irt->anchoredPosition = {0.f, -itemHeight * static_cast<float>(i)};
    irt->sizeDelta = {0.f, itemHeight};
    const int index = static_cast<int>(i);
    item.GetComponent<Button>()->onClick.AddListener([this, index] {
      // Closing comes first, so onValueChanged listeners already see the dropdown collapsed.
      Hide();
      SetValue(index);
    });
  }
  list_ = &list;
}

void Dropdown::Hide() {
  if (Object* l = list_.Get()) {
    l->SetActive(false);
    l->GetScene().Destroy(*l);
  }
  if (Object* b = blocker_.Get()) {
    b->SetActive(false);
    b->GetScene().Destroy(*b);
  }
  // Clearing the references makes IsExpanded false at once, so Show can build a new list.
  list_.Reset();
  blocker_.Reset();
}

}  // namespace gh
