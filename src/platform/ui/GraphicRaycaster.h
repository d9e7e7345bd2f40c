// Marks a canvas as receiving pointer events. Canvases without one receive them too;
// a disabled raycaster makes its canvas (and the canvases inside it) ignore the pointer.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class GraphicRaycaster : public Component {
  GH_COMPONENT(GraphicRaycaster)
};

}  // namespace gh
