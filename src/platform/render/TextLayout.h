// Lays a UI text out in a rectangle: line breaks, word wrapping at the width, horizontal
// and vertical alignment, line spacing and best fit, giving glyph quads in pixels.
#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"

namespace gh {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextBox {
  glm::vec2 min{0.f};  // pixels, y up
  glm::vec2 max{0.f};
  float size = 14.f;  // font size in pixels
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool wrap = true;
  bool clipVertical = true;  // lines below the box (after the first) are dropped
  bool pixelSnap = true;     // baselines on whole pixels (screen canvases)
  float lineSpacing = 1.f;
  bool bestFit = false;  // shrink from maxSize to minSize until the text fits
  float minSize = 10.f;
  float maxSize = 40.f;
};

class TextLayout {
 public:
  // The lines the text breaks into at `size` (wrapping at `width` when wrap is set).
  static std::vector<std::u32string> BreakLines(Font& font, std::u32string_view text, float size,
                                                float width, bool wrap);
  // Glyph quads of the whole text; returns the font size used (best fit may shrink it).
  static float Layout(Font& font, std::string_view utf8, const TextBox& box,
                      std::vector<GlyphQuad>& out);
};

}  // namespace gh
