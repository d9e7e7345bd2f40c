// Destroys its own object `Time` seconds (scaled) after it starts.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class DestroyAfterTime : public Component {
  GH_COMPONENT(DestroyAfterTime)
 public:
  explicit DestroyAfterTime(float seconds = 1.f) : Time(seconds) {}
  float Time;

  void Start() override;

 private:
  Routine DestroyLater();
};

}  // namespace gh
