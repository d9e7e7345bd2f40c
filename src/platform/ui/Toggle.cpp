/*
 * Switches toggles on and off and keeps those of a group exclusive. Toggle::Set is the one place
 * that changes the state; when it turns a toggle on, the group calls SetIsOn(false) on the rest,
 * which leads back into Set for each of them. The group holds its members through references that
 * may have become empty, so its loops test them first.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/ToggleGroup.h"

namespace gh {

// --- ToggleGroup

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_)
    if (t && t->IsOn()) out.push_back(t.Get());
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  const bool keep = allowSwitchOff;
  // Lifted during the loop, or the last toggle would refuse to go off. The loop walks a copy of
  // the list because listeners of onValueChanged may add or remove members.
  allowSwitchOff = true;
  for (const auto& t : std::vector<Ref<Toggle>>(toggles_))
    if (t) t->SetIsOn(false);
  allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end())
    toggles_.push_back(Ref<Toggle>(&toggle));
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

// The others raise their events even when the new one was set without notification.
void ToggleGroup::NotifyToggleOn(Toggle& on) {
  for (const auto& t : std::vector<Ref<Toggle>>(toggles_))
    if (t && t.Get() != &on) t->SetIsOn(false);
}

// --- Toggle

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* group = group_.Get();
  // The last toggle of a group that must keep one on stays on.
  if (!on && group && !group->allowSwitchOff && group->ActiveToggles().size() == 1 &&
      group->ActiveToggles().front() == this && IsActiveAndEnabled()) {
    // A toggle that is inactive or disabled isn't held to this and can be turned off.
    return;
  }
  // Stored before the group is told: with the new toggle already counted, two are on and the old
  // one gets past the check above.
  isOn_ = on;
  ShowGraphic();
  if (on && group) group->NotifyToggleOn(*this);
  if (notify) onValueChanged.Raise(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
  group_.Reset(group);
  if (group) {
    group->Register(*this);
    // A toggle that joins while on wins over the one already on.
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != MouseButton::Left || !IsUsable()) return;
  SetIsOn(!isOn_);
}

}  // namespace gh
