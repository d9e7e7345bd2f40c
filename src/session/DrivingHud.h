// The speedometer and the car readouts of the driving screen: speed in whole km/h, the
// gear, the nitro tank; the run counter shows the score and the near-miss pop-ups.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class Text;
class UIImage;

class DrivingHud : public Component {
  GH_COMPONENT(DrivingHud)
 public:
  Ref<Text> SpeedText;  // digits only; the " KM/H" label sits beside it
  Ref<Text> GearText;
  Ref<UIImage> NitroBar;   // filled as far as the tank is full
  Ref<Object> NitroGauge;  // hidden on a car without nitro

  void Update() override;
};

}  // namespace gh
