// Paints flat pictures in code: shapes given as signed distances (negative inside), in
// units of the picture's height with y up (x runs 0..width/height), composited with
// anti-aliased edges into an RGBA picture. Icons are painted white on a square so a UI
// image's colour tints them.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace gh {

class Texture;

namespace sdf {
// Distances in unit-square coordinates (0..1 both ways, y up).
float Circle(glm::vec2 p, glm::vec2 centre, float radius);
float Ring(glm::vec2 p, glm::vec2 centre, float radius, float thickness);
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float corner = 0.f);
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness);
float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c);
// Combinations.
inline float Union(float a, float b) {
  return glm::min(a, b);
}
inline float Cut(float a, float b) {
  return glm::max(a, -b);
}
}  // namespace sdf

class VectorPainter {
 public:
  using Shape = std::function<float(glm::vec2)>;

  explicit VectorPainter(int size = 128) : VectorPainter(size, size) {}
  VectorPainter(int width, int height, glm::u8vec4 fill = {255, 255, 255, 0})
      : image_(width, height, fill) {}

  float Aspect() const;
  // A top-to-bottom blend over the whole picture.
  VectorPainter& Gradient(glm::vec4 top, glm::vec4 bottom);
  // Lays `shape` over what is there in `colour` (alpha-blended, edges one pixel soft).
  // `within` (min x, min y, max x, max y) bounds the pixels looked at, for speed.
  VectorPainter& Fill(const Shape& shape, glm::vec4 colour = glm::vec4(1.f),
                      glm::vec4 within = glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f));
  // Clears what lies inside `shape`.
  VectorPainter& Erase(const Shape& shape);

  const Image& Picture() const { return image_; }
  std::shared_ptr<Texture> MakeTexture(std::string name) const;

 private:
  template <typename Fn>
  void EachPixel(const Shape& shape, glm::vec4 within, Fn&& fn);
  Image image_;
};

}  // namespace gh
