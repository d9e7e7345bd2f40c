/*
 * Awake takes the field from its own object, and enabling does nothing when none was found.
 */
#include "lobby/SetFocusOnEnable.h"

namespace gh {

void SetFocusOnEnable::Awake() {
  inputField = GetComponent<InputField>();
}

void SetFocusOnEnable::OnEnable() {
  InputField* field = inputField.Get();
  if (!field) return;
  field->interactable = true;
  field->Select();
  field->ActivateInputField();
}

}  // namespace gh
