/*
 * Breaks UTF-8 text into lines and places them as glyph quads in a box whose y axis points up.
 * Layout picks a font size, calling BreakLines again for each size it tries, then aligns the block
 * and walks the baseline down line by line. All widths and heights come from the Font.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"

namespace gh {

std::vector<std::u32string> TextLayout::BreakLines(Font& font, std::u32string_view text, float size,
                                                   float width, bool wrap) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  // Using <= lets empty text give one empty line, and "a\n" give "a" and an empty line.
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string_view::npos) end = text.size();
    std::u32string_view paragraph = text.substr(start, end - start);
    // The small tolerance keeps rounding from wrapping text that just fits.
    if (!wrap || font.LineWidth(paragraph, size) <= width + 0.01f) {
      lines.emplace_back(paragraph);
    } else {
      // Greedy word wrap; a word longer than the width is broken between letters.
      std::u32string line;
      std::size_t i = 0;
      while (i < paragraph.size()) {
        std::size_t wordEnd = paragraph.find(U' ', i);
        if (wordEnd == std::u32string_view::npos) wordEnd = paragraph.size();
        const std::u32string word(paragraph.substr(i, wordEnd - i));
        const std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (font.LineWidth(candidate, size) <= width + 0.01f) {
          line = candidate;
        } else if (!line.empty()) {
          lines.push_back(line);
          line.clear();
          // i has not moved, so the word is tried again with an empty line and either fits or is
          // split below; the loop cannot stall.
          continue;  // the word starts the next line
        } else {
          std::u32string piece;
          for (char32_t c : word) {
            // A piece takes at least one letter, even if the box is narrower than that. With room
            // for three, "abcdefgh" gives "abc" and "def", and "gh" stays open for the next word.
            if (!piece.empty() && font.LineWidth(piece + c, size) > width + 0.01f) {
              lines.push_back(piece);
              piece.clear();
            }
            piece += c;
          }
          line = piece;
        }
        i = wordEnd + 1;
      }
      lines.push_back(line);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

float TextLayout::Layout(Font& font, std::string_view utf8, const TextBox& box,
                         std::vector<GlyphQuad>& out) {
  const std::u32string text = utf8::Decode(utf8);
  const glm::vec2 extent = box.max - box.min;
  float size = box.bestFit ? box.maxSize : box.size;
  std::vector<std::u32string> lines;
  for (;;) {
    lines = BreakLines(font, text, size, extent.x, box.wrap);
    // The smallest size is accepted even if the text still overflows.
    if (!box.bestFit || size <= box.minSize) break;
    float widest = 0.f;
    for (const auto& l : lines) widest = std::max(widest, font.LineWidth(l, size));
    const float height = font.LineHeight(size) * box.lineSpacing * static_cast<float>(lines.size());
    if (height <= extent.y + 0.01f && widest <= extent.x + 0.01f) break;
    // From 16 down to a minimum of 14.5 the sizes tried are 16, 15 and 14.5.
    size = std::max(box.minSize, size - 1.f);
  }
  const float lineHeight = font.LineHeight(size) * box.lineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = box.max.y;
  // In a box from 0 to 100, a block 40 high starts at 70 for Middle and at 40 for Bottom.
  if (box.vertical == VerticalAlign::Middle) top = box.max.y - (extent.y - blockHeight) * 0.5f;
  if (box.vertical == VerticalAlign::Bottom) top = box.min.y + blockHeight;
  // The first baseline sits an ascent below the block's top, centred in the line.
  const float lead = (lineHeight - font.LineHeight(size)) * 0.5f;
  float baseline = top - lead - font.Ascent(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u32string& line = lines[i];
    const float middle = baseline + (font.Ascent(size) + font.Descent(size)) * 0.5f;
    // A line is clipped whole, judged by its middle; the first is always kept, so a very low box
    // still shows text.
    const bool outside = i > 0 && (middle < box.min.y || middle > box.max.y);
    if (!(box.clipVertical && outside)) {
      const float width = font.LineWidth(line, size);
      float x = box.min.x;
      if (box.horizontal == HorizontalAlign::Center) x = box.min.x + (extent.x - width) * 0.5f;
      if (box.horizontal == HorizontalAlign::Right) x = box.max.x - width;
      const glm::vec2 pen =
          box.pixelSnap ? glm::round(glm::vec2(x, baseline)) : glm::vec2(x, baseline);
      font.LayoutLine(line, size, pen, out);
    }
    // Moves on for clipped lines too, so later ones keep their places.
    baseline -= lineHeight;
  }
  return size;
}

}  // namespace gh
