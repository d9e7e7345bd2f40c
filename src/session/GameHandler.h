// Takes one picture of the driving scene shortly after it starts, through the scene
// camera's screenshot handler.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class GameHandler : public Component {
  GH_COMPONENT(GameHandler)
 public:
  static constexpr float kDelay = 3.f;
  void Start() override;

 private:
  Routine TakePicture();
};

}  // namespace gh
