// A picker of one option out of a list: its caption shows the chosen option; clicking it
// opens the list over everything else; onValueChanged is raised only on a change.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextureRef.h"

namespace gh {

class Text;
class UIImage;

class Dropdown : public Selectable, public IPointerClickHandler {
  GH_COMPONENT(Dropdown)

 public:
  struct OptionData {
    std::string text;
    TextureRef image;
  };

  std::vector<OptionData> options;
  Ref<Text> captionText;
  Ref<UIImage> captionImage;
  Event<int> onValueChanged;
  float itemHeight = 60.f;  // canvas units per row of the open list
  int itemFontSize = 32;

  int Value() const { return value_; }
  // Clamped to the options; raises onValueChanged only when the value changes.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<std::string>& labels);
  void ClearOptions();
  // Shows the chosen option in the caption (after the options changed).
  void RefreshShownValue();

  // --- the open list (objects "Dropdown List" and "Blocker" while shown)
  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& data) override;

  static void Reflect(TypeBuilder<Dropdown>& t) { t.Field("value", &Dropdown::Value); }

 private:
  void Set(int value, bool notify);
  int Clamp(int value) const;
  Ref<Object> list_;
  Ref<Object> blocker_;
  int value_ = 0;
};

}  // namespace gh
