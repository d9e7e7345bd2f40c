/*
 * Draws shapes by testing or filling whole pixels, without blending, so edges are hard and a later
 * shape replaces an earlier one. Numbers are made of digits, digits of rectangles, and circles are
 * rings with no hole; the shapes clip themselves to the picture, so callers may pass positions
 * outside it. The noise and hash functions touch no picture and depend on their arguments alone.
 */
#include "content/vinyls/VinylPainter.h"

#include <algorithm>
#include <cmath>

namespace gh {

void VinylPainter::FillRect(glm::ivec2 from, glm::ivec2 to, glm::u8vec4 c) {
  // After clipping, a rectangle wholly outside or with its corners swapped leaves an empty range
  // and draws nothing.
  from = glm::max(from, glm::ivec2(0));
  to = glm::min(to, glm::ivec2(Width(), Height()));
  for (int y = from.y; y < to.y; ++y)
    for (int x = from.x; x < to.x; ++x) image_.Set(x, y, c);
}

void VinylPainter::FillCircle(glm::vec2 centre, float radius, glm::u8vec4 c) {
  Ring(centre, 0.f, radius, c);
}

void VinylPainter::Ring(glm::vec2 centre, float inner, float outer, glm::u8vec4 c) {
  const int x0 = static_cast<int>(std::floor(centre.x - outer));
  const int x1 = static_cast<int>(std::ceil(centre.x + outer));
  const int y0 = static_cast<int>(std::floor(centre.y - outer));
  const int y1 = static_cast<int>(std::ceil(centre.y + outer));
  for (int y = std::max(y0, 0); y <= std::min(y1, Height() - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, Width() - 1); ++x) {
      // Distance is measured from the pixel's centre, hence the half, and both radii are
      // inclusive.
      const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
      if (d >= inner && d <= outer) image_.Set(x, y, c);
    }
}

void VinylPainter::Digit(int digit, glm::vec2 topLeft, float width, float height, glm::u8vec4 c) {
  // Segments a..g: top, top right, bottom right, bottom, bottom left, top left, middle.
  static constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                  0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const unsigned mask = kSegments[std::clamp(digit, 0, 9)];
  const float t = width * 0.22f, half = height * 0.5f;
  auto bar = [&](float x, float y, float w, float h) {
    // Each edge is truncated to a pixel on its own, so bars that share an edge value also share
    // the pixel edge.
    FillRect({static_cast<int>(topLeft.x + x), static_cast<int>(topLeft.y + y)},
             {static_cast<int>(topLeft.x + x + w), static_cast<int>(topLeft.y + y + h)}, c);
  };
  if (mask & 0x01) bar(0, 0, width, t);
  // Upper and lower uprights each run half a bar thickness past the middle, so they overlap there
  // and leave no notch.
  if (mask & 0x02) bar(width - t, 0, t, half + t * 0.5f);
  if (mask & 0x04) bar(width - t, half - t * 0.5f, t, half + t * 0.5f);
  if (mask & 0x08) bar(0, height - t, width, t);
  if (mask & 0x10) bar(0, half - t * 0.5f, t, half + t * 0.5f);
  if (mask & 0x20) bar(0, 0, t, half + t * 0.5f);
  if (mask & 0x40) bar(0, half - t * 0.5f, width, t);
}

void VinylPainter::Number(std::string_view digits, glm::vec2 centre, float height, glm::u8vec4 c) {
  const float w = height * 0.55f, gap = height * 0.15f;
  // The last digit has no gap after it. For "23" at height 110, w is 60.5 and gap 16.5, so total
  // is 2 * 77 - 16.5 = 137.5 and drawing starts 68.75 left of the centre.
  const float total = static_cast<float>(digits.size()) * (w + gap) - gap;
  glm::vec2 at(centre.x - total * 0.5f, centre.y - height * 0.5f);
  for (char ch : digits) {
    // Other characters draw nothing but still take up a cell.
    if (ch >= '0' && ch <= '9') Digit(ch - '0', at, w, height, c);
    at.x += w + gap;
  }
}

unsigned VinylPainter::Hash(int x, int y, unsigned seed) {
  // Unsigned arithmetic wraps by definition, so large and negative coordinates hash the same way
  // everywhere with 32-bit unsigned.
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float VinylPainter::Noise(float x, float y, float period, int octaves, unsigned seed) {
  // Needs at least one octave and a non-zero period, or a division by zero follows.
  float sum = 0.f, weight = 0.f, amp = 1.f;
  for (int o = 0; o < octaves; ++o) {
    const float fx = x / period, fy = y / period;
    // Floor, unlike a plain cast, keeps negative coordinates in the right cell.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // The smoothing curve is flat at both ends, so cell borders show no creases.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto corner = [&](int cx, int cy) {
      return static_cast<float>(Hash(cx, cy, seed + static_cast<unsigned>(o)) & 0xFFFF) / 65535.f;
    };
    const float a = corner(ix, iy), b = corner(ix + 1, iy);
    const float c = corner(ix, iy + 1), d = corner(ix + 1, iy + 1);
    sum += amp * ((a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy);
    weight += amp;
    amp *= 0.5f;
    period *= 0.5f;
  }
  // Dividing by the summed weights (1 + 0.5 + 0.25 = 1.75 for three octaves) keeps the result in
  // 0..1.
  return sum / weight;
}

}  // namespace gh
