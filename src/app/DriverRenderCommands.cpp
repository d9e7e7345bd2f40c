#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiOverlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawItem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

#include <map>

namespace gh {

namespace {

nlohmann::json RectJson(const Rect& r) {
  return nlohmann::json::array({r.min.x, r.min.y, r.max.x, r.max.y});
}

// Every text on screen: where its letters are, and the panel it is drawn on (the nearest
// visible image above it; the screen when there is none).
nlohmann::json ScreenTexts(Engine& engine) {
  const UISystem& ui = engine.Require<UISystem>();
  const std::vector<UIDrawItem> items = ui.CollectDrawList();
  std::map<const Object*, Rect> panels;
  for (const UIDrawItem& item : items)
    if (item.image && !item.worldSpace && item.color.a > 0.05f) panels[item.object] = item.rect;
  const Rect screen{{0.f, 0.f}, ui.ScreenSize()};
  const std::shared_ptr<Font> font = Font::Default();
  nlohmann::json out = nlohmann::json::array();
  for (const UIDrawItem& item : items) {
    if (!item.text || item.worldSpace || item.color.a <= 0.05f || item.text->text.empty()) continue;
    std::vector<GlyphQuad> glyphs;
    TextLayout::Layout(*font, item.text->text, TextBoxFor(*item.text, item), glyphs);
    if (glyphs.empty()) continue;
    Rect ink{glyphs.front().min, glyphs.front().max};
    for (const GlyphQuad& g : glyphs) ink = {glm::min(ink.min, g.min), glm::max(ink.max, g.max)};
    Rect panel = screen;
    std::string panelName = "screen";
    for (const Object* o = item.object->Parent(); o; o = o->Parent())
      if (auto it = panels.find(o); it != panels.end()) {
        panel = it->second;
        panelName = o->Name();
        break;
      }
    out.push_back({{"name", item.object->Name()},
                   {"text", item.text->text},
                   {"ink", RectJson(ink)},
                   {"box", RectJson(item.rect)},
                   {"panel", panelName},
                   {"panelRect", RectJson(panel)}});
  }
  return out;
}

}  // namespace

void RegisterRenderCommands(AutomationDriver& driver, glm::ivec2 frameSize) {
  Engine& engine = driver.GetEngine();
  driver.Register("screenshot", [&engine, frameSize](const nlohmann::json& c) {
    const std::string file = AutomationDriver::String(c, "file");
    Renderer& renderer = engine.Require<Renderer>();
    if (renderer.Headless()) throw DriverError("screenshot needs --render");
    const Image image = renderer.RenderFrameToImage(frameSize.x, frameSize.y);
    if (!WritePng(file, image)) throw DriverError("cannot write " + file);
    return nlohmann::json{{"width", frameSize.x}, {"height", frameSize.y}};
  });
  // The texts on screen and the rectangle of an object (pixels, origin bottom-left), for
  // checks of the layout.
  driver.Register("ui.texts", [&engine](const nlohmann::json&) {
    return nlohmann::json{{"texts", ScreenTexts(engine)}};
  });
  driver.Register("ui.rect", [&engine](const nlohmann::json& c) {
    const Object* o = engine.FindObject(AutomationDriver::String(c, "path"));
    if (!o) throw DriverError("no object " + AutomationDriver::String(c, "path"));
    return nlohmann::json{{"rect", RectJson(RectTransform::GeometryOf(*o).ToCanvas())},
                          {"active", o->ActiveInHierarchy()}};
  });
}

}  // namespace gh
