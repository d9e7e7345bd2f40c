// The game's paint palette: the 13 colours every paint choice of a car indexes (body
// zones, glass, smoke, spoilers, scoops, rims), as 8-bit red, green, blue.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>

namespace gh {

struct PaintPalette {
  static constexpr int kCount = 13;
  static constexpr std::array<glm::u8vec3, kCount> kColours{{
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

  // The colour as 0..1 floats with full alpha; none for an index outside 0..12.
  static std::optional<glm::vec4> Colour(int index) {
    if (index < 0 || index >= kCount) return std::nullopt;
    const glm::u8vec3 c = kColours[static_cast<std::size_t>(index)];
    return glm::vec4(glm::vec3(c) / 255.f, 1.f);
  }
};

}  // namespace gh
