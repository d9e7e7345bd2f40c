#include "customisation/PaintPalette.h"

namespace gh {

const std::array<glm::u8vec3, PaintPalette::kCount> PaintPalette::kColours = {{
    {0, 0, 0},        // black
    {35, 35, 35},     // dark grey
    {255, 255, 255},  // white
    {168, 168, 168},  // light grey
    {255, 0, 0},      // red
    {149, 15, 15},    // dark red
    {0, 0, 255},      // blue
    {13, 13, 108},    // dark blue
    {134, 134, 255},  // light blue
    {255, 255, 0},    // yellow
    {255, 165, 0},    // orange
    {0, 255, 0},      // green
    {148, 201, 115},  // light green
}};

std::optional<glm::u8vec4> PaintPalette::At(int index) {
  if (!Contains(index)) return std::nullopt;
  const glm::u8vec3 c = kColours[static_cast<std::size_t>(index)];
  return glm::u8vec4(c, 255);
}

glm::vec4 PaintPalette::ToFloat(glm::u8vec4 colour) {
  return glm::vec4(colour) / 255.f;
}

}  // namespace gh
