// Puts the keyboard focus on its text field whenever the field is shown: the field is
// made interactable, selected and activated for typing (the on-screen keyboard comes up).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/InputField.h"

namespace gh {

class SetFocusOnEnable : public Component {
  GH_COMPONENT(SetFocusOnEnable)

 public:
  Ref<InputField> inputField;

  void Awake() override;
  void OnEnable() override;
};

}  // namespace gh
