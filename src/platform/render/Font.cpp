/*
 * Measures text and lays it out as textured quads. Each glyph is drawn once, on first use, at
 * kBaseSize into a shared atlas whose alpha holds a distance field, and layout scales it to the
 * requested size. Glyphs come from a TrueType file when tt_ is set, otherwise from the boxes of
 * stb_easy_font. Both routes end in Store, which finds a place and copies the pixels. Font metrics
 * are kept in em units and multiplied by the size; measuring never touches the atlas.
 */
#include "platform/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace gh {

// `info` points into `data` without copying it, so the bytes must live as long as this struct and
// must not be reallocated after stbtt_InitFont.
struct Font::TrueType {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
  float emScale = 1.f;  // font units to em
};

Font::Font() {
  // Texels start white with zero alpha, and Blit changes only alpha, so linear filtering brings no
  // dark fringe into the glyph edges.
  atlas_ =
      std::make_shared<Texture>(Image(kAtlasSize, kAtlasSize, {255, 255, 255, 0}), "Glyph Atlas");
  atlas_->SetFilter(TextureFilter::Linear);
  atlas_->SetWrap(TextureWrap::Clamp);
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("font ", path, " is missing");
    return nullptr;
  }
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  std::shared_ptr<Font> font(new Font());
  if (!font->InitTrueType(std::move(data))) {
    Log::Warning("font ", path, " is not a usable TrueType font");
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::BuiltIn() {
  std::shared_ptr<Font> font(new Font());
  font->InitBuiltIn();
  return font;
}

// The static initialiser runs once, so every caller shares one font and one atlas, and a missing
// file is not looked for again. The built-in fallback means the result is never null.
std::shared_ptr<Font> Font::Default() {
  static const std::shared_ptr<Font> font = [] {
    if (auto f = Load(kDefaultPath)) return f;
    Log::Warning("DejaVu Sans not found (install fonts-dejavu-core); using the built-in font");
    return BuiltIn();
  }();
  return font;
}

bool Font::InitTrueType(std::vector<std::uint8_t> data) {
  auto tt = std::make_unique<TrueType>();
  tt->data = std::move(data);
  // stb_truetype is not told the length of the data, so a file this short is turned away before it
  // reads any.
  if (tt->data.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(tt->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&tt->info, tt->data.data(), offset)) return false;
  tt->emScale = stbtt_ScaleForMappingEmToPixels(&tt->info, 1.f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&tt->info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * tt->emScale;
  descent_ = static_cast<float>(descent) * tt->emScale;
  // Descent is negative below the baseline, hence the subtraction. Ascent 800, descent -200 and
  // gap 90 at 1000 units per em give 1.09.
  lineHeight_ = static_cast<float>(ascent - descent + gap) * tt->emScale;
  // Set last, so a failed load leaves tt_ empty. Moving the pointer does not move the bytes that
  // `info` refers to.
  tt_ = std::move(tt);
  return true;
}

void Font::InitBuiltIn() {
  builtIn_ = true;
  ascent_ = 0.8f;
  descent_ = -0.3f;
  lineHeight_ = 1.2f;
}

float Font::Advance(char32_t codepoint, float size) const {
  if (tt_) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&tt_->info, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * tt_->emScale * size;
  }
  // Characters outside printable ASCII become '?'. RasteriseBuiltIn makes the same substitution,
  // which keeps the advance in step with the drawn shape.
  char text[2] = {static_cast<char>(codepoint < 127 && codepoint >= 32 ? codepoint : '?'), 0};
  // The built-in font has 10 units to the em, so a width of 6 at size 20 is 12.
  return static_cast<float>(stb_easy_font_width(text)) * 0.1f * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  if (!tt_) return 0.f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&tt_->info, static_cast<int>(left),
                                                          static_cast<int>(right))) *
         tt_->emScale * size;
}

float Font::LineWidth(std::u32string_view line, float size) const {
  float width = 0.f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    width += Advance(line[i], size);
    // Kerning applies between neighbours, not after the last character. LayoutLine adds the same
    // amounts, so measured and laid-out widths agree.
    if (i + 1 < line.size()) width += Kerning(line[i], line[i + 1], size);
  }
  return width;
}

glm::vec2 Font::Measure(std::string_view utf8, float size) const {
  const std::u32string text = utf8::Decode(utf8);
  float widest = 0.f;
  int lines = 1;
  std::size_t start = 0;
  // Runs one step past the last character to close the final line. Empty text counts as one line,
  // and "ab" followed by a newline as two.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      widest =
          std::max(widest, LineWidth(std::u32string_view(text).substr(start, i - start), size));
      if (i < text.size()) ++lines;
      start = i + 1;
    }
  }
  return {widest, LineHeight(size) * static_cast<float>(lines)};
}

// Appends quads to `out` and returns the pen's x after the line. It may draw new glyphs into the
// atlas on the way; blank glyphs add no quad but still advance the pen.
float Font::LayoutLine(std::u32string_view line, float size, glm::vec2 pen,
                       std::vector<GlyphQuad>& out) {
  const float k = size / kBaseSize;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Glyph& g = GetGlyph(line[i]);
    if (!g.empty) {
      const glm::vec2 min = pen + g.offset * k;
      out.push_back({min, min + g.size * k, g.uvMin, g.uvMax});
    }
    pen.x += Advance(line[i], size);
    if (i + 1 < line.size()) pen.x += Kerning(line[i], line[i + 1], size);
  }
  return pen.x;
}

// Fills the atlas in rows, left to right, with a one-pixel gap so that filtering does not mix
// neighbours. Nothing is ever evicted.
bool Font::Place(int w, int h, glm::ivec2& at) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  if (shelf_.x + w + 1 > kAtlasSize) {
    // The next row starts below the tallest glyph of this one: y 41 with height 30 leads to y 72.
    shelf_ = {1, shelf_.y + shelfHeight_ + 1};
    shelfHeight_ = 0;
  }
  // The row stays open after this failure, so a lower glyph may still fit later.
  if (shelf_.y + h + 1 > kAtlasSize) return false;
  at = shelf_;
  shelf_.x += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

void Font::Blit(const std::uint8_t* field, int w, int h, glm::ivec2 at) {
  Image& image = atlas_->EditImage();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Set(at.x + x, at.y + y, {255, 255, 255, field[y * w + x]});
  atlas_->Apply();
}

void Font::RasteriseBuiltIn(char32_t codepoint, Glyph& glyph) {
  // The built-in font is made of boxes, 10 units to the em with the baseline at unit 7.
  const float unit = kBaseSize / 10.f;
  const int pad = kPadding;
  const int w = static_cast<int>(6 * unit) + 2 * pad, h = static_cast<int>(10 * unit) + 2 * pad;
  char text[2] = {static_cast<char>(codepoint < 127 && codepoint >= 32 ? codepoint : '?'), 0};
  std::vector<char> buffer(4096);
  const int quads =
      stb_easy_font_print(0, 0, text, nullptr, buffer.data(), static_cast<int>(buffer.size()));
  if (quads == 0) return;
  std::vector<float> cover(static_cast<std::size_t>(w * h), 0.f);
  for (int q = 0; q < quads; ++q) {
    // stb_easy_font writes four 16-byte vertices per quad, so a quad spans 64 bytes. Vertex 0 and
    // vertex 2, at byte 32, are opposite corners and define the box.
    const float* v = reinterpret_cast<const float*>(buffer.data() + q * 64);
    const float* v2 = reinterpret_cast<const float*>(buffer.data() + q * 64 + 32);
    const int x0 = pad + static_cast<int>(v[0] * unit), y0 = pad + static_cast<int>(v[1] * unit);
    const int x1 = pad + static_cast<int>(v2[0] * unit), y1 = pad + static_cast<int>(v2[1] * unit);
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) cover[y * w + x] = 1.f;
  }
  // A blurred coverage crosses 0.5 at the edge: a usable distance field.
  const int r = pad / 2;
  // One pass per axis gives a square box blur. With r = 2 the last pixel inside a straight edge
  // averages 3/5 and the first outside 2/5, so 0.5 falls between them. Samples outside the cell
  // count as zero.
  auto blur = [&](bool horizontal) {
    std::vector<float> out(cover.size(), 0.f);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0.f;
        for (int d = -r; d <= r; ++d) {
          const int sx = horizontal ? x + d : x, sy = horizontal ? y : y + d;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) sum += cover[sy * w + sx];
        }
        out[y * w + x] = sum / static_cast<float>(2 * r + 1);
      }
    cover.swap(out);
  };
  blur(true);
  blur(false);
  std::vector<std::uint8_t> field(cover.size());
  for (std::size_t i = 0; i < cover.size(); ++i)
    field[i] = static_cast<std::uint8_t>(std::clamp(cover[i], 0.f, 1.f) * 255.f);
  // The offset is the cell's bottom-left corner relative to the baseline, y up: the top lies 7
  // units plus padding above it, and subtracting the height gives the bottom.
  Store(field.data(), w, h,
        {-static_cast<float>(pad), 7.f * unit + static_cast<float>(pad) - static_cast<float>(h)},
        glyph);
}

bool Font::Store(const std::uint8_t* field, int w, int h, glm::vec2 offset, Glyph& glyph) {
  glm::ivec2 at;
  // On failure the glyph is left untouched and stays empty, so layout skips its quad.
  if (!Place(w, h, at)) return false;
  Blit(field, w, h, at);
  glyph.offset = offset;
  glyph.size = {static_cast<float>(w), static_cast<float>(h)};
  // Image rows count down from the top while v counts up, so the glyph's bottom row supplies
  // uvMin, matching the quad's lower corner.
  glyph.uvMin = {static_cast<float>(at.x) / kAtlasSize,
                 1.f - static_cast<float>(at.y + h) / kAtlasSize};
  glyph.uvMax = {static_cast<float>(at.x + w) / kAtlasSize,
                 1.f - static_cast<float>(at.y) / kAtlasSize};
  glyph.empty = false;
  return true;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  // Cached before it is drawn, so a glyph that fails stays blank and is neither retried nor warned
  // about again.
  Glyph& glyph = glyphs_[codepoint];
  if (codepoint == U' ' || codepoint == U'\n' || codepoint == U'\t') return glyph;
  if (!tt_) {
    RasteriseBuiltIn(codepoint, glyph);
    return glyph;
  }
  int w = 0, h = 0, xoff = 0, yoff = 0;
  const float scale = tt_->emScale * kBaseSize;
  // The outline has value 128 and the field falls to 0 at kPadding pixels outside it, so the edge
  // sits near 0.5 as in the built-in font.
  unsigned char* field =
      stbtt_GetCodepointSDF(&tt_->info, scale, static_cast<int>(codepoint), kPadding, 128,
                            128.f / kPadding, &w, &h, &xoff, &yoff);
  if (!field) return glyph;
  // yoff runs downward from the baseline to the top of the field: -20 with height 26 puts the
  // bottom at -6.
  if (!Store(field, w, h, {static_cast<float>(xoff), static_cast<float>(-yoff - h)}, glyph)) {
    Log::Warning("glyph atlas is full; U+", static_cast<std::uint32_t>(codepoint), " not drawn");
  }
  // Store has copied the pixels or given up by now, so the field is freed in both cases.
  stbtt_FreeSDF(field, nullptr);
  return glyph;
}

}  // namespace gh
