// A pressable control: a click (or the driver's press) raises its click event when it is
// active and interactable.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace gh {

class Button : public Selectable, public IPointerClickHandler {
  GH_COMPONENT(Button)

 public:
  ActionEvent onClick;

  // Raises onClick; false (and nothing happens) when the button cannot be used now.
  bool Press();
  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace gh
