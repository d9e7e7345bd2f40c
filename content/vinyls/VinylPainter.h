// Drawing helpers for the vinyl textures: filled shapes, seven-segment racing numbers and
// smooth value noise on an RGBA picture, all deterministic.
#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/render/Image.h"

namespace gh {

class VinylPainter {
 public:
  explicit VinylPainter(Image& image) : image_(image) {}

  int Width() const { return image_.Width(); }
  int Height() const { return image_.Height(); }
  void Set(int x, int y, glm::u8vec4 c) { image_.Set(x, y, c); }

  void FillRect(glm::ivec2 from, glm::ivec2 to, glm::u8vec4 c);  // [from, to)
  void FillCircle(glm::vec2 centre, float radius, glm::u8vec4 c);
  void Ring(glm::vec2 centre, float inner, float outer, glm::u8vec4 c);
  // Racing digits drawn as seven thick segments, `height` pixels tall, centred on `centre`.
  void Number(std::string_view digits, glm::vec2 centre, float height, glm::u8vec4 c);

  // Smooth value noise in 0..1: `octaves` layers, the first with cells `period` pixels wide.
  static float Noise(float x, float y, float period, int octaves, unsigned seed);
  static unsigned Hash(int x, int y, unsigned seed);

 private:
  void Digit(int digit, glm::vec2 topLeft, float width, float height, glm::u8vec4 c);

  Image& image_;
};

}  // namespace gh
