// The game's own posters for the roadside billboards, painted in code: one picture holding
// every poster in a column, so a stretch of road draws all its billboards with one
// material. Posters are 12:5, the shape of a board.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string_view>

namespace gh {

class Image;
class Texture;

namespace posters {

constexpr int kCount = 5;
constexpr int kWidth = 480, kHeight = 200;  // one poster, in pixels

// The column of posters (shared: painted once per process).
std::shared_ptr<Texture> Sheet();
// The texture rectangle (u0, v0, u1, v1) of poster `index` on the sheet.
glm::vec4 Uv(int index);

// Writes one line of text centred on `centre` (pixels from the top-left), `size` pixels
// to the em, alpha-blended over the picture; smaller when it would be wider than
// `maxWidth` (0: any width).
void StampText(Image& image, std::string_view utf8, float size, glm::vec2 centre, glm::vec4 colour,
               float maxWidth = 0.f);

}  // namespace posters
}  // namespace gh
