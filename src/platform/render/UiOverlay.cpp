/*
 * Fills an OverlayFrame from the draw list of the UISystem. DefaultOverlaySource returns a
 * callback that owns a font cache and a texture resolver, so both outlast single frames and are
 * shared by copies of the callback. For an item that is not fully transparent the callback makes a
 * Builder; a picture then goes through Resolve and AddImage, a text through Get, TextBoxFor and
 * AddText. Both paths end in Builder::Polygon, which places the corners and chooses the world or
 * the screen list. Quads keep the order of the draw list within their list.
 */
#include "platform/render/UiOverlay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/constants.hpp>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawItem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

namespace gh {

namespace {

// Fonts by name ("" is the default; bold styles use the bold face next to the default).
class FontCache {
 public:
  // Tries the named file, then for bold styles the bold face, then the default font. The outcome
  // is stored under the requested name even when it is a fallback, so a font file that appears
  // later is not picked up. A named file serves bold and regular requests alike, under two keys.
  // Entries are not erased, so the returned reference stays valid while the cache lives.
  Font& Get(const std::string& name, FontStyle style) {
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    const std::string key = name + (bold ? "#bold" : "");
    if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;
    std::shared_ptr<Font> font;
    if (!name.empty() && std::filesystem::exists(name)) font = Font::Load(name);
    if (!font && bold) {
      const std::string boldPath =
          (std::filesystem::path(Font::kDefaultPath).parent_path() / "DejaVuSans-Bold.ttf")
              .string();
      if (std::filesystem::exists(boldPath)) font = Font::Load(boldPath);
    }
    if (!font) font = Font::Default();
    return *(fonts_[key] = font);
  }

 private:
  std::map<std::string, std::shared_ptr<Font>> fonts_;
};

// Textures of images: the asset when it is a texture, else the resource path loaded.
class TextureResolver {
 public:
  explicit TextureResolver(Engine& engine) : engine_(engine) {}

  // A null result is a normal answer: AddImage then makes quads without a texture, showing the
  // item's colour alone.
  std::shared_ptr<Texture> Resolve(const TextureRef& ref) {
    if (auto t = std::dynamic_pointer_cast<Texture>(ref.asset)) return t;
    // Checking the remembered paths first keeps the warning below to one per path instead of one
    // per frame. A path in the set is not looked up again while this resolver lives.
    if (ref.path.empty() || missing_.count(ref.path)) return nullptr;
    Resources& res = engine_.GetResources();
    if (!res.Exists(ref.path)) {
      Log::Warning("UI picture '", ref.path, "' is not a resource; drawn as a plain colour");
      missing_.insert(ref.path);
      return nullptr;
    }
    auto t = res.Load<Texture>(ref.path);
    if (!t) missing_.insert(ref.path);
    return t;
  }

 private:
  Engine& engine_;
  std::set<std::string> missing_;
};

HorizontalAlign Horizontal(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return HorizontalAlign::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return HorizontalAlign::Right;
    default:
      return HorizontalAlign::Left;
  }
}

VerticalAlign Vertical(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return VerticalAlign::Middle;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return VerticalAlign::Bottom;
    default:
      return VerticalAlign::Top;
  }
}

class Builder {
 public:
  Builder(OverlayFrame& out, const UIDrawItem& item, glm::vec2 scale)
      : out_(out), item_(item), scale_(scale) {}

  // Corners run counter-clockwise from min when y is up, and the uvs follow the same order, so
  // uvMin belongs to the min corner.
  void Quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Texture* texture,
            OverlayKind kind) {
    Polygon({min, {max.x, min.y}, max, {min.x, max.y}},
            {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}}, texture, kind);
  }

  void Polygon(std::array<glm::vec2, 4> p, std::array<glm::vec2, 4> uv, const Texture* texture,
               OverlayKind kind) {
    OverlayQuad q;
    for (int i = 0; i < 4; ++i) {
      // World items keep canvas units and go through the canvas matrix at z = 0. Screen items are
      // scaled from UI pixels to frame pixels: with a 1280x720 UI on a 2560x1440 frame, (100, 50)
      // becomes (200, 100).
      q.corners[i] = item_.worldSpace ? glm::vec3(item_.canvasWorld * glm::vec4(p[i], 0.f, 1.f))
                                      : glm::vec3(p[i] * scale_, 0.f);
    }
    q.uvs = uv;
    q.colour = item_.color;
    q.texture = texture;
    q.kind = kind;
    // The clip rectangle needs the same scale as the corners, or it would cut at the wrong place
    // when UI and frame sizes differ. World-space quads keep the default clip.
    if (item_.clipped && !item_.worldSpace)
      q.clip = {item_.clip.min * scale_, item_.clip.max * scale_};
    (item_.worldSpace ? out_.world : out_.screen).push_back(q);
  }

 private:
  OverlayFrame& out_;
  const UIDrawItem& item_;
  glm::vec2 scale_;
};

void AddImage(Builder& b, const UIImage& image, Rect rect, float rotation, const Texture* texture) {
  glm::vec2 min = rect.min, max = rect.max;
  // Fits the picture inside the rectangle and centres it. A square texture in a 200x100 rectangle
  // has aspect 1 against 2, so the width shrinks to 100. Without a texture there is no aspect to
  // keep and the whole rectangle is used.
  if (image.preserveAspect && texture && texture->Height() > 0) {
    const float aspect =
        static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
    glm::vec2 size = max - min;
    if (size.x / std::max(size.y, 1e-6f) > aspect)
      size.x = size.y * aspect;
    else
      size.y = size.x / aspect;
    const glm::vec2 c = rect.Center();
    min = c - size * 0.5f;
    max = c + size * 0.5f;
  }
  // Rotation applies on this branch only; the filled images further down are drawn upright.
  if (image.type != ImageType::Filled) {
    if (rotation == 0.f) {
      b.Quad(min, max, {0, 0}, {1, 1}, texture, OverlayKind::Image);
      return;
    }
    // A turned picture (the on-screen steering wheel): corners turned about the centre.
    const glm::vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    const float cs = std::cos(rotation), sn = std::sin(rotation);
    const auto turn = [&](glm::vec2 d) {
      return c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    };
    b.Polygon({turn({-h.x, -h.y}), turn({h.x, -h.y}), turn({h.x, h.y}), turn({-h.x, h.y})},
              {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}, texture,
              OverlayKind::Image);
    return;
  }
  const float amount = std::clamp(image.fillAmount, 0.f, 1.f);
  if (amount <= 0.f) return;
  if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
    const int axis = image.fillMethod == FillMethod::Horizontal ? 0 : 1;
    glm::vec2 uvMin(0.f), uvMax(1.f);
    // Position and uv are cut by the same share, so the picture is uncovered rather than squeezed.
    // With 0.25 of a span 10..50, origin 0 gives 10..20 with uv 0..0.25; another origin gives
    // 40..50 with uv 0.75..1.
    if (image.fillOrigin == 0) {
      max[axis] = min[axis] + (max[axis] - min[axis]) * amount;
      uvMax[axis] = amount;
    } else {
      min[axis] = max[axis] - (max[axis] - min[axis]) * amount;
      uvMin[axis] = 1.f - amount;
    }
    b.Quad(min, max, uvMin, uvMax, texture, OverlayKind::Image);
    return;
  }
  // Radial: clockwise from the top, in thin wedges clipped to the rectangle.
  const int wedges = 48;
  const glm::vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
  // Stretches the direction until its larger component is 1, which puts it on the border of a
  // square; `half` then fits that to the rectangle. Sine and cosine are not both zero, so the
  // division holds.
  auto edgePoint = [&](float angle) {
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    const float t = 1.f / std::max(std::abs(d.x), std::abs(d.y));
    return c + d * t * half;
  };
  const float total = amount * glm::two_pi<float>();
  // The wedge count follows the amount, so wedges stay about 7.5 degrees wide: 0.5 gives 24 of
  // them. A tiny amount still gets one.
  const int count = std::max(1, static_cast<int>(std::ceil(wedges * amount)));
  for (int i = 0; i < count; ++i) {
    const float a0 = total * static_cast<float>(i) / count,
                a1 = total * static_cast<float>(i + 1) / count;
    const glm::vec2 p0 = edgePoint(a0), p1 = edgePoint(a1);
    auto uv = [&](glm::vec2 p) { return (p - min) / glm::max(max - min, glm::vec2(1e-6f)); };
    // Repeating p1 turns the four-cornered quad into a triangle around the centre.
    b.Polygon({c, p0, p1, p1}, {uv(c), uv(p0), uv(p1), uv(p1)}, texture, OverlayKind::Image);
  }
}

}  // namespace

TextBox TextBoxFor(const Text& text, const UIDrawItem& item) {
  // Font sizes are scaled by the item's vertical pixel scale to match the rectangle: size 14 at
  // scale 2 is laid out at 28. The lower bound keeps the sizes from collapsing to zero through the
  // scale.
  const float unit = std::max(item.pixelScale.y, 1e-6f);
  TextBox box;
  box.min = item.rect.min;
  box.max = item.rect.max;
  box.size = static_cast<float>(text.fontSize) * unit;
  box.horizontal = Horizontal(text.alignment);
  box.vertical = Vertical(text.alignment);
  box.wrap = text.wrap;
  box.clipVertical = text.clipVertical;
  box.lineSpacing = text.lineSpacing;
  box.bestFit = text.bestFit;
  box.minSize = static_cast<float>(text.minSize) * unit;
  box.maxSize = static_cast<float>(text.maxSize) * unit;
  // Snapping only makes sense where layout units are screen pixels; world-space text still goes
  // through a matrix afterwards.
  box.pixelSnap = !item.worldSpace;
  return box;
}

namespace {

void AddText(Builder& b, const Text& text, const UIDrawItem& item, Font& font) {
  if (text.text.empty()) return;
  const TextBox box = TextBoxFor(text, item);
  std::vector<GlyphQuad> glyphs;
  TextLayout::Layout(font, text.text, box, glyphs);
  for (const GlyphQuad& g : glyphs)
    b.Quad(g.min, g.max, g.uvMin, g.uvMax, font.Atlas().get(), OverlayKind::Text);
}

}  // namespace

// The callback holds the engine by reference, so the engine must outlive it.
OverlaySource DefaultOverlaySource(Engine& engine) {
  auto fonts = std::make_shared<FontCache>();
  auto textures = std::make_shared<TextureResolver>(engine);
  return [&engine, fonts, textures](OverlayFrame& out, glm::ivec2 frameSize) {
    // Looked up on each call, so the callback may be made before a UISystem exists; until then it
    // adds nothing.
    const UISystem* ui = engine.Find<UISystem>();
    if (!ui) return;
    // At least one pixel each way, so the division below cannot be by zero.
    const glm::vec2 screen = glm::max(ui->ScreenSize(), glm::vec2(1.f));
    const glm::vec2 scale = glm::vec2(frameSize) / screen;
    for (const UIDrawItem& item : ui->CollectDrawList()) {
      if (item.color.a <= 0.f) continue;
      Builder b(out, item, scale);
      if (item.image) {
        auto texture = textures->Resolve(item.image->texture);
        // Quads carry a plain pointer to the texture, so the frame itself must hold a reference
        // until it has been drawn.
        if (texture) out.keepAlive.push_back(texture);
        AddImage(b, *item.image, item.rect, item.rotation, texture.get());
      } else if (item.text) {
        AddText(b, *item.text, item, fonts->Get(item.text->font, item.text->fontStyle));
      }
    }
  };
}

}  // namespace gh
