/*
 * Turns pointer events, selection and interactability into one state and tints the target graphic
 * to match. The pointer handlers record hover and press and retint at once, while the selected
 * control is held by the UISystem rather than here. State is worked out on demand, so LateUpdate
 * retints to catch changes that reach no handler, such as a canvas group being switched off.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISystem.h"

namespace gh {

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::Resolve(GetObject()).interactable;
}

bool Selectable::IsSelected() const {
  const UISystem* ui = GetEngine().Find<UISystem>();
  return ui && ui->Selected() == this;
}

// The first match wins: a control both hovered and pressed reads Pressed, and one that is not
// interactable reads Disabled whatever the pointer does.
SelectionState Selectable::State() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  if (IsSelected()) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (!IsUsable()) return;
  GetEngine().Require<UISystem>().SetSelected(this);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  GetEngine().Require<UISystem>();
}

void Selectable::OnEnable() {
  ApplyTint();
}

void Selectable::OnDisable() {
  // Flags left set here would make the control look pressed or hovered when it is enabled again.
  hovered_ = pressed_ = false;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(glm::vec4(1.f));
}

void Selectable::LateUpdate() {
  ApplyTint();
}

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (!g || transition != Transition::ColorTint) return;
  glm::vec4 c = colors.normal;
  switch (State()) {
    case SelectionState::Normal:
      c = colors.normal;
      break;
    case SelectionState::Highlighted:
      c = colors.highlighted;
      break;
    case SelectionState::Pressed:
      c = colors.pressed;
      break;
    case SelectionState::Selected:
      c = colors.selected;
      break;
    case SelectionState::Disabled:
      c = colors.disabled;
      break;
  }
  // The multiplier scales alpha too: the default disabled colour times 2 becomes 1.56, 1.56, 1.56,
  // 1.
  g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != MouseButton::Left) return;
  if (IsInteractable()) Select();
  pressed_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != MouseButton::Left) return;
  pressed_ = false;
  ApplyTint();
}

}  // namespace gh
