// Takes the location's picture for its card the first time it is driven: a few seconds
// into the run, from the chase camera (without the driving screen), while the game runs.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class Camera;
class GameCanvas;

class LocationShot : public Component {
  GH_COMPONENT(LocationShot)
 public:
  static constexpr float kAfterSeconds = 2.5f;

  int Location = -1;  // LocationPictures index
  Ref<Camera> ShotCamera;
  Ref<GameCanvas> Canvas;

  void Update() override;

 private:
  float running_ = 0.f;
  bool done_ = false;
};

}  // namespace gh
