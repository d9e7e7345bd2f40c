// The ears of the scene, normally on the camera: 3D sources fade and pan relative to the
// active listener (the one enabled last when several are).
#pragma once

#include "platform/core/Component.h"

namespace gh {

class AudioListener : public Component {
  GH_COMPONENT(AudioListener)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gh
