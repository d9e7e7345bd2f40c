// Turns an object so its forward axis points at a camera (the scene's main camera unless
// one is set): once when it starts, or every frame.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class Camera;

class LookAtCamera : public Component {
  GH_COMPONENT(LookAtCamera)
 public:
  Ref<Camera> lookAtCamera;
  bool lookOnlyOnAwake = false;

  void LookCam();

  void Start() override;
  void Update() override;
};

}  // namespace gh
