// An on/off control: clicking flips it; setting its state raises onValueChanged only when
// the state changes. Its check graphic is shown while it is on.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace gh {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  GH_COMPONENT(Toggle)

 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark, enabled while on

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const { return group_.Get(); }

  void OnEnable() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& data) override;

  static void Reflect(TypeBuilder<Toggle>& t) { t.Field("isOn", &Toggle::IsOn); }

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace gh
