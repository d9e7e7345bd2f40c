/*
 * Paints shapes into an image by sampling signed distances at pixel centres. Fill and Erase both
 * run EachPixel, which turns a shape's distance into a coverage of 0..1 and hands over the touched
 * pixels; they differ in how they change the pixel. Calls work on the picture left by earlier
 * ones, so their order matters, and MakeTexture turns the current state into a texture.
 */
#include "platform/render/VectorPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"

namespace gh {

namespace sdf {

float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

// The band is centred on the radius: radius 0.4 and thickness 0.1 cover 0.35 to 0.45.
float Ring(glm::vec2 p, glm::vec2 centre, float radius, float thickness) {
  return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f;
}

float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner) {
  // `half` includes the rounding: the box is shrunk by `corner` here and grown back by the final
  // subtraction, so rounding does not enlarge it.
  const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(corner);
  return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - corner;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness) {
  const glm::vec2 pa = p - a, ba = b - a;
  // Clamping to the ends gives round caps. The tiny lower bound makes a segment of no length a dot
  // instead of dividing by zero.
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
  return glm::length(pa - ba * h) - thickness * 0.5f;
}

float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  // Distance to the nearest edge, negative inside (either winding).
  const auto edge = [&](glm::vec2 e0, glm::vec2 e1) {
    const glm::vec2 e = e1 - e0, w = p - e0;
    return w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.f, 1.f);
  };
  const glm::vec2 d0 = edge(a, b), d1 = edge(b, c), d2 = edge(c, a);
  const float d = std::sqrt(std::min({glm::dot(d0, d0), glm::dot(d1, d1), glm::dot(d2, d2)}));
  const auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
  // The point is inside when it lies on the same side of the three edges; accepting both signs is
  // what allows either winding.
  const float s0 = cross(b - a, p - a), s1 = cross(c - b, p - b), s2 = cross(a - c, p - c);
  const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

}  // namespace sdf

float VectorPainter::Aspect() const {
  return image_.Height() > 0 ? static_cast<float>(image_.Width()) / image_.Height() : 1.f;
}

VectorPainter& VectorPainter::Gradient(glm::vec4 top, glm::vec4 bottom) {
  const int h = image_.Height();
  for (int y = 0; y < h; ++y) {
    // A picture one row high takes the top colour.
    const float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.f;
    const glm::u8vec4 c(glm::clamp(glm::mix(top, bottom, t), 0.f, 1.f) * 255.f + 0.5f);
    for (int x = 0; x < image_.Width(); ++x) image_.Set(x, y, c);
  }
  return *this;
}

template <typename Fn>
void VectorPainter::EachPixel(const Shape& shape, glm::vec4 within, Fn&& fn) {
  const int w = image_.Width(), h = image_.Height();
  const float fh = static_cast<float>(std::max(h, 1));
  const float pixel = 1.f / fh;
  // The bounds in pixels (rows run down), a pixel wider for the soft edge.
  const auto px = [fh](float v, int limit) {
    // Clamped while still a float, because the default bounds of 1e9 times the height would not
    // fit an int.
    return static_cast<int>(std::clamp(v * fh, -1.f, static_cast<float>(limit) + 1.f));
  };
  const int x0 = std::max(0, px(within.x, w) - 1), x1 = std::min(w, px(within.z, w) + 2);
  // The upper y bound gives the first row because rows run down. At height 100, y 0.25..0.5 looks
  // at rows 49 to 76.
  const int y0 = std::max(0, px(1.f - within.w, h) - 1),
            y1 = std::min(h, px(1.f - within.y, h) + 2);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Rows run top to bottom; the shapes' y runs up.
      const glm::vec2 p((static_cast<float>(x) + 0.5f) * pixel,
                        1.f - (static_cast<float>(y) + 0.5f) * pixel);
      // An edge through the pixel's centre gives 0.5; half a pixel inside gives 1, half a pixel
      // outside 0.
      const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.f, 1.f);
      if (coverage > 0.f) fn(x, y, coverage);
    }
}

VectorPainter& VectorPainter::Fill(const Shape& shape, glm::vec4 colour, glm::vec4 within) {
  EachPixel(shape, within, [&](int x, int y, float coverage) {
    const glm::vec4 dst = glm::vec4(image_.At(x, y)) / 255.f;
    const float a = colour.a * coverage;
    const float outA = a + dst.a * (1.f - a);
    // Colours are stored without alpha multiplied in, so the blend is divided by the new alpha.
    // Half-covered white over a transparent pixel stays white at alpha 0.5 instead of turning
    // grey.
    const glm::vec3 rgb = outA > 0.f
                              ? (glm::vec3(colour) * a + glm::vec3(dst) * dst.a * (1.f - a)) / outA
                              : glm::vec3(1.f);
    image_.Set(x, y, glm::u8vec4(glm::clamp(glm::vec4(rgb, outA), 0.f, 1.f) * 255.f + 0.5f));
  });
  return *this;
}

VectorPainter& VectorPainter::Erase(const Shape& shape) {
  EachPixel(shape, glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f), [&](int x, int y, float coverage) {
    glm::u8vec4 c = image_.At(x, y);
    // Only alpha drops; the colour stays, so soft edges keep their tint. Alpha 200 at coverage 0.5
    // becomes 100.
    c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * (1.f - coverage) + 0.5f);
    image_.Set(x, y, c);
  });
  return *this;
}

std::shared_ptr<Texture> VectorPainter::MakeTexture(std::string name) const {
  auto texture = std::make_shared<Texture>(image_, std::move(name));
  // With repeat, linear filtering would blend opposite borders into each other at the picture's
  // edge.
  texture->SetWrap(TextureWrap::Clamp);
  texture->SetFilter(TextureFilter::Linear);
  return texture;
}

}  // namespace gh
