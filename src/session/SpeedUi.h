// Pads the digital speedometer with faded leading zeros: the text behind the speed shows
// "00", "0" or a space so a three-digit display always shows three places.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class Text;

class speedUi : public Component {
  GH_COMPONENT(speedUi)
 public:
  Ref<Text> Main;  // the speed, filled by the speedometer display
  Ref<Text> Back;  // drawn behind it in a faded style

  // What Back shows behind a speed text of `length` characters; null: unchanged.
  static const char* Padding(std::size_t length);

  void Update() override;
};

}  // namespace gh
