// The paint palette: the 13 colours (indices 0 to 12) that every colour choice of a car
// indexes (body zones, glass, smoke, spoiler, scoop, rim colour).
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>

namespace gh {

class PaintPalette {
 public:
  static constexpr int kCount = 13;

  // The opaque 8-bit colour at `index`; empty when the index is not in 0-12.
  static std::optional<glm::u8vec4> At(int index);
  static bool Contains(int index) { return index >= 0 && index < kCount; }
  // 8-bit colour to the floating-point colour materials take (each channel / 255).
  static glm::vec4 ToFloat(glm::u8vec4 colour);

 private:
  static const std::array<glm::u8vec3, kCount> kColours;
};

}  // namespace gh
