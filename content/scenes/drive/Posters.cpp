/*
 * Paints the billboard posters on the CPU and joins them into one texture. Each painter function
 * fills shapes from back to front on a VectorPainter, takes the finished Image and stamps its
 * titles over the pixels. Two coordinate systems meet here: shapes use picture heights with y up
 * from the bottom edge, while text uses pixels from the top-left corner. Shape functions return a
 * negative value inside and a positive one outside. Sheet stacks the images in index order and Uv
 * gives the matching rectangle, so the two must agree on order and layout.
 */
#include "content/scenes/drive/Posters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"
#include "platform/render/VectorPainter.h"

namespace gh::posters {

namespace {

using glm::vec2;
using glm::vec4;
using namespace sdf;

vec4 Rgb(int r, int g, int b, float a = 1.f) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
          static_cast<float>(b) / 255.f, a};
}

// The field's alpha at a texture coordinate, bilinear (v = 1 is the atlas's top row).
float FieldAt(const Image& atlas, vec2 uv) {
  // Texel centres sit at half coordinates, hence the 0.5: in an atlas 100 wide, u = 0.5 gives x =
  // 49.5, an equal mix of texels 49 and 50.
  const float x = uv.x * static_cast<float>(atlas.Width()) - 0.5f;
  const float y = (1.f - uv.y) * static_cast<float>(atlas.Height()) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const auto a = [&](int px, int py) { return static_cast<float>(atlas.At(px, py).a) / 255.f; };
  const float top = a(x0, y0) * (1.f - fx) + a(x0 + 1, y0) * fx;
  const float bottom = a(x0, y0 + 1) * (1.f - fx) + a(x0 + 1, y0 + 1) * fx;
  return top * (1.f - fy) + bottom * fy;
}

void Blend(Image& image, int x, int y, vec4 colour, float coverage) {
  const float a = colour.a * coverage;
  if (a <= 0.f) return;
  const glm::vec4 under = glm::vec4(image.At(x, y)) / 255.f;
  const vec4 out{glm::mix(glm::vec3(under), glm::vec3(colour), a), under.a + a * (1.f - under.a)};
  image.Set(x, y, glm::u8vec4(glm::clamp(out, 0.f, 1.f) * 255.f + 0.5f));
}

// Text with a soft dark shadow under it, for reading at a distance.
void Title(Image& image, std::string_view text, float size, vec2 centre, vec4 colour,
           float maxWidth) {
  // The shadow goes first so that the text covers it. Its offset is 5% of the requested size, 3.2
  // pixels right and down at size 64, and both stamps share maxWidth so they shrink alike.
  StampText(image, text, size, centre + vec2(size * 0.05f), {0.f, 0.f, 0.f, 0.45f}, maxWidth);
  StampText(image, text, size, centre, colour, maxWidth);
}

// The slanted bands run from y = 1.1 to -0.1, past both edges, so their ends are cut by the
// picture and never show.
Image Gearhouse() {
  VectorPainter v(kWidth, kHeight);
  const float A = v.Aspect();
  v.Gradient(Rgb(38, 40, 46), Rgb(16, 17, 20));
  v.Fill(
      [=](vec2 p) {
        return Triangle(p, {A * 0.8f, 1.1f}, {A + 0.1f, 1.1f}, {A * 0.9f, -0.1f});
      },
      Rgb(250, 158, 20));
  v.Fill(
      [=](vec2 p) {
        return Triangle(p, {A * 0.74f, 1.1f}, {A * 0.78f, 1.1f}, {A * 0.86f, -0.1f});
      },
      Rgb(250, 158, 20, 0.6f));
  // A chequered strip along the bottom.
  v.Fill(
      [](vec2 p) {
        // Squares of 0.06 in two rows; a square is filled when its column and row add up to an odd
        // number. At (0.07, 0.01) that is 1 + 0, filled; at (0.01, 0.01) it is 0, left empty. The
        // result is only a sign, not a real distance.
        if (p.y > 0.12f) return 1.f;
        const int cx = static_cast<int>(std::floor(p.x / 0.06f));
        const int cy = static_cast<int>(std::floor(p.y / 0.06f));
        return ((cx + cy) & 1) ? -1.f : 1.f;
      },
      Rgb(240, 240, 240), {0.f, 0.f, A, 0.13f});
  Image image = v.Picture();
  Title(image, "GEARHOUSE", 64.f, {190.f, 80.f}, Rgb(255, 255, 255), 340.f);
  Title(image, "DRIVE FURTHER", 28.f, {190.f, 138.f}, Rgb(250, 170, 40), 340.f);
  return image;
}

Image Nitro() {
  VectorPainter v(kWidth, kHeight);
  const float A = v.Aspect();
  v.Gradient(Rgb(10, 40, 110), Rgb(4, 12, 40));
  // A flame: a teardrop of three layers.
  const vec2 c{0.42f, 0.4f};
  const vec4 layers[] = {Rgb(40, 170, 255), Rgb(140, 220, 255), Rgb(240, 250, 255)};
  for (int i = 0; i < 3; ++i) {
    // The scale runs 1, 0.72, 0.44, so each paler layer lies within the last. They must be drawn
    // largest first or the outer blue would hide the rest.
    const float k = 1.f - 0.28f * static_cast<float>(i);
    v.Fill(
        [=](vec2 p) {
          const float body = Circle(p, c + vec2(0.f, -0.05f * (1.f - k)), 0.22f * k);
          const float tip = Triangle(p, c + vec2(-0.2f * k, 0.05f), c + vec2(0.2f * k, 0.05f),
                                     c + vec2(0.04f, 0.55f * k));
          return Union(body, tip);
        },
        layers[i], {0.f, 0.f, 1.f, 1.f});
  }
  // Speed lines.
  for (int i = 0; i < 4; ++i) {
    const float y = 0.22f + 0.16f * static_cast<float>(i);
    v.Fill(
        [=](vec2 p) {
          return Segment(p, {A * 0.35f, y}, {A * 0.95f, y}, 0.006f);
        },
        Rgb(80, 160, 255, 0.35f));
  }
  Image image = v.Picture();
  Title(image, "NITRO", 96.f, {310.f, 86.f}, Rgb(235, 250, 255), 300.f);
  Title(image, "FEEL THE RUSH", 26.f, {310.f, 150.f}, Rgb(90, 200, 255), 300.f);
  return image;
}

Image PaintStudio() {
  VectorPainter v(kWidth, kHeight);
  const float A = v.Aspect();
  v.Gradient(Rgb(250, 250, 248), Rgb(222, 224, 228));
  const vec4 paints[] = {Rgb(225, 40, 45), Rgb(250, 190, 20), Rgb(30, 120, 230), Rgb(40, 180, 90)};
  // Rainbow arcs in the bottom-right corner.
  for (int i = 0; i < 4; ++i) {
    // Concentric discs of radius 0.55, 0.47, 0.39 and 0.31, each covering the middle of the one
    // before, so only a ring 0.08 wide stays visible of each colour.
    const float r = 0.55f - 0.08f * static_cast<float>(i);
    v.Fill([=](vec2 p) { return Circle(p, {A + 0.05f, -0.25f}, r); }, paints[i]);
  }
  // The last disc opens the middle of the arcs. It is a flat colour, halfway between the two
  // gradient colours, not a real hole.
  v.Fill([=](vec2 p) { return Circle(p, {A + 0.05f, -0.25f}, 0.23f); }, Rgb(236, 237, 238));
  // A drop of paint.
  v.Fill(
      [](vec2 p) {
        const vec2 c{0.24f, 0.4f};
        // The triangle's base sits 0.05 above the circle's centre, where the circle is about 0.12
        // wide to each side, so the flanks meet the round part without a visible step.
        return Union(Circle(p, c, 0.13f), Triangle(p, c + vec2(-0.122f, 0.05f),
                                                   c + vec2(0.122f, 0.05f), c + vec2(0.f, 0.34f)));
      },
      Rgb(225, 40, 45), {0.f, 0.f, 0.7f, 1.f});
  Image image = v.Picture();
  Title(image, "PAINT STUDIO", 54.f, {265.f, 72.f}, Rgb(30, 32, 38), 330.f);
  Title(image, "MAKE IT YOURS", 28.f, {265.f, 126.f}, Rgb(225, 40, 45), 320.f);
  return image;
}

Image Greenlands() {
  VectorPainter v(kWidth, kHeight);
  const float A = v.Aspect();
  v.Gradient(Rgb(110, 180, 240), Rgb(200, 230, 250));
  v.Fill([=](vec2 p) { return Circle(p, {A * 0.82f, 0.72f}, 0.12f); }, Rgb(255, 240, 170));
  // The hills are the tops of large circles centred below the picture, reaching heights of 0.45,
  // 0.35 and 0.25. The lowest is painted last and so appears nearest.
  v.Fill([=](vec2 p) { return Circle(p, {A * 0.2f, -1.1f}, 1.55f); }, Rgb(70, 150, 70));
  v.Fill([=](vec2 p) { return Circle(p, {A * 0.85f, -1.3f}, 1.65f); }, Rgb(55, 130, 60));
  v.Fill([=](vec2 p) { return Circle(p, {A * 0.5f, -2.3f}, 2.55f); }, Rgb(90, 170, 75));
  // Pines on the far hill.
  for (int i = 0; i < 7; ++i) {
    const float x = 0.2f + 0.31f * static_cast<float>(i);
    const float y = 0.22f + 0.05f * std::sin(static_cast<float>(i) * 1.7f);
    v.Fill(
        [=](vec2 p) {
          return Triangle(p, {x - 0.05f, y}, {x + 0.05f, y}, {x, y + 0.2f});
        },
        Rgb(30, 90, 45));
  }
  Image image = v.Picture();
  Title(image, "VISIT", 30.f, {240.f, 44.f}, Rgb(255, 255, 255), 440.f);
  Title(image, "GREENLANDS", 64.f, {240.f, 96.f}, Rgb(255, 255, 255), 440.f);
  return image;
}

Image NightCity() {
  VectorPainter v(kWidth, kHeight);
  const float A = v.Aspect();
  v.Gradient(Rgb(40, 20, 80), Rgb(10, 8, 24));
  // A skyline with lit windows.
  float x = 0.f;
  // The loop ends on the width covered, not on a count. Widths cycle through 0.14, 0.19, 0.24 and
  // heights through four values, so a pairing repeats only after 12 buildings.
  for (int i = 0; x < A; ++i) {
    const float w = 0.14f + 0.05f * static_cast<float>((i * 7) % 3);
    const float h = 0.14f + 0.05f * static_cast<float>((i * 5) % 4);
    const float x0 = x;
    v.Fill(
        [=](vec2 p) {
          return Box(p, {x0 + w * 0.5f, h * 0.5f}, {w * 0.47f, h * 0.5f});
        },
        Rgb(22, 18, 40));
    v.Fill(
        [=](vec2 p) {
          if (p.x < x0 + 0.02f || p.x > x0 + w - 0.02f || p.y > h - 0.03f || p.y < 0.03f)
            return 1.f;
          const float gx = std::fmod(p.x - x0, 0.04f), gy = std::fmod(p.y, 0.05f);
          // Numbers the window cell and scrambles it with a wrapping unsigned multiply, so about a
          // third of the windows stay dark in a pattern that is the same on each run.
          const int cell = static_cast<int>((p.x - x0) / 0.04f) * 3 + static_cast<int>(p.y / 0.05f);
          return (gx < 0.022f && gy < 0.026f && (cell * 2654435761u >> 7) % 3 != 0) ? -1.f : 1.f;
        },
        Rgb(255, 210, 110), {x0, 0.f, x0 + w, h});
    // Steps by the full width although the box fills only 94% of it, which leaves a narrow gap of
    // sky between neighbours.
    x += w;
  }
  Image image = v.Picture();
  Title(image, "NIGHT CITY", 70.f, {240.f, 62.f}, Rgb(255, 205, 60), 440.f);
  Title(image, "OPEN ALL NIGHT", 26.f, {240.f, 114.f}, Rgb(230, 120, 255), 440.f);
  return image;
}

}  // namespace

// Lays the line out around a baseline at y = 0 with y up, then walks the pixels under each glyph
// and turns the font's distance field into coverage. Without a font or with a size of zero or less
// the image stays untouched.
void StampText(Image& image, std::string_view utf8, float size, vec2 centre, vec4 colour,
               float maxWidth) {
  const std::shared_ptr<Font> font = Font::Default();
  if (!font || size <= 0.f) return;
  const std::u32string line = utf8::Decode(utf8);
  std::vector<GlyphQuad> quads;
  float width = font->LineWidth(line, size);
  if (maxWidth > 0.f && width > maxWidth) {
    size *= maxWidth / width;
    width = maxWidth;
  }
  // Capitals sit centred on `centre`: the baseline is about 0.36 em below it.
  font->LayoutLine(line, size, {centre.x - width * 0.5f, 0.f}, quads);
  const float baseline = centre.y + size * 0.36f;
  const Image& atlas = font->Atlas()->GetImage();
  // The outline lies at a field value of 0.5, and the soft edge narrows as the field's range
  // grows. The floor of 0.5 caps the edge at 0.5, so small text fades across the whole 0 to 1
  // field at most.
  const float edge = 0.25f / std::max(font->FieldRange(size), 0.5f);
  for (const GlyphQuad& q : quads) {
    const vec2 extent = q.max - q.min;
    // Glyphs without area, such as spaces, would divide by zero below.
    if (extent.x <= 0.f || extent.y <= 0.f) continue;
    // Clamping to the image cuts off text that runs over an edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(q.min.x)));
    const int x1 = std::min(image.Width() - 1, static_cast<int>(std::ceil(q.max.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(baseline - q.max.y)));
    const int y1 = std::min(image.Height() - 1, static_cast<int>(std::ceil(baseline - q.min.y)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const vec2 t{(static_cast<float>(x) + 0.5f - q.min.x) / extent.x,
                     (baseline - static_cast<float>(y) - 0.5f - q.min.y) / extent.y};
        // The box was rounded outward, so its rim holds pixels whose centres miss the glyph;
        // sampling those would read outside its atlas rectangle.
        if (t.x < 0.f || t.x > 1.f || t.y < 0.f || t.y > 1.f) continue;
        const float field = FieldAt(atlas, glm::mix(q.uvMin, q.uvMax, t));
        const float cover = glm::smoothstep(0.5f - edge, 0.5f + edge, field);
        Blend(image, x, y, colour, cover);
      }
  }
}

std::shared_ptr<Texture> Sheet() {
  static const std::shared_ptr<Texture> sheet = [] {
    Image column(kWidth, kHeight * kCount);
    // The order here defines the poster index that Uv takes.
    const Image pictures[kCount] = {Gearhouse(), Nitro(), PaintStudio(), Greenlands(), NightCity()};
    for (int i = 0; i < kCount; ++i) {
      // The offset holds because all the posters have the same size and the column has their
      // width, so whole pictures lie one after another.
      const auto from = pictures[i].Pixels();
      std::memcpy(column.Pixels().data() + static_cast<std::size_t>(i) * from.size(), from.data(),
                  from.size());
    }
    auto texture = std::make_shared<Texture>(std::move(column), "Posters");
    // With a repeating texture, filtering at the sheet's outer edges could mix the first poster's
    // top with the last one's bottom.
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Trilinear);
    return texture;
  }();
  return sheet;
}

vec4 Uv(int index) {
  // An index out of range gives the first or last poster.
  index = std::clamp(index, 0, kCount - 1);
  // Rows run top to bottom and v = 1 is the top row; half a pixel in keeps the neighbours out.
  const float row = 1.f / static_cast<float>(kCount), inset = 0.5f / (kHeight * kCount);
  // For index 1 of 5, row is 0.2 and top is 0.8; the inset is 0.5 / 1000, so v runs from 0.6005 to
  // 0.7995.
  const float top = 1.f - row * static_cast<float>(index);
  return {0.002f, top - row + inset, 0.998f, top - inset};
}

}  // namespace gh::posters
