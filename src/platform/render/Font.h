// Text for the UI: glyph metrics and layout from a TrueType font (DejaVu Sans from the
// system's standard font path, else a small built-in font), and a distance-field glyph
// atlas the backend samples, so one atlas serves every text size. Works headless.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace gh {

// One glyph of a laid-out line, in pixels with y up, relative to the layout origin.
struct GlyphQuad {
  glm::vec2 min{0.f};  // bottom-left
  glm::vec2 max{0.f};  // top-right
  glm::vec2 uvMin{0.f};
  glm::vec2 uvMax{0.f};
};

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The shared game font: DejaVu Sans when installed, else the built-in font (one log line).
  static std::shared_ptr<Font> Default();
  // A TrueType file; null (with a log line) when missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path);
  static std::shared_ptr<Font> BuiltIn();

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  bool IsBuiltIn() const { return builtIn_; }

  // --- metrics at a font size in pixels (the em square)
  float Ascent(float size) const { return ascent_ * size; }
  float Descent(float size) const { return descent_ * size; }  // negative: below the baseline
  float LineHeight(float size) const { return lineHeight_ * size; }
  float Advance(char32_t codepoint, float size) const;
  float Kerning(char32_t left, char32_t right, float size) const;
  // Width of one line (no line breaks considered).
  float LineWidth(std::u32string_view line, float size) const;
  // Width of the widest line and height of all lines ('\n' separates lines).
  glm::vec2 Measure(std::string_view utf8, float size) const;

  // Quads of one line with its baseline at `pen` (pixels, y up); glyphs are added to the
  // atlas as needed. Returns the pen's x after the line.
  float LayoutLine(std::u32string_view line, float size, glm::vec2 pen,
                   std::vector<GlyphQuad>& out);

  // The distance-field atlas (alpha 0.5 is the glyph edge); its version grows as glyphs
  // are added.
  const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
  // Pixels of distance the field spans at a font size (for the shader's edge width).
  float FieldRange(float size) const { return kPadding * size / kBaseSize; }

 private:
  static constexpr float kBaseSize = 40.f;  // em size glyphs are rasterised at
  static constexpr int kPadding = 5;        // field pixels around each glyph
  static constexpr int kAtlasSize = 1024;

  struct Glyph {
    glm::vec2 offset{0.f};  // bitmap's bottom-left from the pen, base-size pixels, y up
    glm::vec2 size{0.f};    // bitmap size, base-size pixels
    glm::vec2 uvMin{0.f}, uvMax{0.f};
    bool empty = true;
  };
  Font();
  bool InitTrueType(std::vector<std::uint8_t> data);
  void InitBuiltIn();
  const Glyph& GetGlyph(char32_t codepoint);
  bool Place(int w, int h, glm::ivec2& at);
  void Blit(const std::uint8_t* field, int w, int h, glm::ivec2 at);
  // Places a w x h field in the atlas and points `glyph` at it; false when the atlas is full.
  bool Store(const std::uint8_t* field, int w, int h, glm::vec2 offset, Glyph& glyph);
  void RasteriseBuiltIn(char32_t codepoint, Glyph& glyph);

  struct TrueType;
  std::unique_ptr<TrueType> tt_;
  bool builtIn_ = false;
  float ascent_ = 0.8f, descent_ = -0.2f, lineHeight_ = 1.2f;  // per em
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::shared_ptr<Texture> atlas_;
  glm::ivec2 shelf_{1, 1};  // next free spot
  int shelfHeight_ = 0;
};

}  // namespace gh
