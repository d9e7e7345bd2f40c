// Turns the UI module's draw list into overlay quads: images (tinted, textured, filled)
// and texts (wrapped, aligned, best fit, laid out with Font), for screen-space and
// world-space canvases. Without the UI module linked there is no UI to draw.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"

namespace gh {

class Engine;
class Text;
struct UIDrawItem;

// The layout box a text of the draw list is set in (pixels of the UI's screen).
TextBox TextBoxFor(const Text& text, const UIDrawItem& item);

// The overlay source the Renderer starts with: the UI's draw list when the UI module is
// built, else none.
OverlaySource DefaultOverlaySource(Engine& engine);

}  // namespace gh
