// Clips the drawing and the pointer hits of everything below its element to the
// element's rectangle (scroll views, list viewports).
#pragma once

#include "platform/core/Component.h"

namespace gh {

class RectMask : public Component {
  GH_COMPONENT(RectMask)
};

}  // namespace gh
