#include "app/AppOptions.h"
#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiOverlay.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawItem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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

// Runs `frames` frames with the frame-rate cap lifted (so a wait for the next frame slot
// does not count) and reports wall milliseconds per frame: simulation, drawing and present.
nlohmann::json FrameStats(Engine& engine, int frames, double dt) {
  QualitySettings& quality = engine.Require<QualitySettings>();
  const int cap = quality.TargetFrameRate();
  const bool vsync = quality.VSync();
  quality.SetTargetFrameRate(-1);
  quality.SetVSync(false);
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    engine.Frame(dt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  quality.SetTargetFrameRate(cap);
  quality.SetVSync(vsync);
  double sum = 0.0;
  for (double m : ms) sum += m;
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double share) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(share * static_cast<double>(ms.size())))];
  };
  const RenderStats& s = engine.Require<Renderer>().LastFrameStats();
  return {{"frames", frames},
          {"mean_ms", sum / frames},
          {"p50_ms", at(0.5)},
          {"p95_ms", at(0.95)},
          {"max_ms", ms.back()},
          {"quality", quality.Level()},
          {"quality_name", std::string(quality.LevelName())},
          {"draw_calls", s.drawCalls},
          {"triangles", s.triangles},
          {"particles", s.particles},
          {"ui_quads", s.uiQuads}};
}

// Milliseconds and million shaded samples per frame in each pass of the GL backend over `frames`
// more frames (each pass then ends with a wait for the rasteriser, so these frames run slower).
nlohmann::json PassStats(Engine& engine, int frames, double dt) {
  auto* gl = dynamic_cast<GlRenderBackend*>(&engine.Require<Renderer>().Backend());
  if (!gl) throw DriverError("passes needs --render");
  gl->SetProfiling(true);
  gl->ResetPassCosts();
  for (int i = 0; i < frames; ++i) engine.Frame(dt);
  gl->SetProfiling(false);
  static const char* const kNames[] = {"shadow", "opaque", "sky", "transparent", "particles", "ui"};
  nlohmann::json out = nlohmann::json::object();
  for (int p = 0; p < GlRenderBackend::kPassCount; ++p) {
    const GlRenderBackend::PassCost& cost = gl->PassCosts()[static_cast<std::size_t>(p)];
    out[kNames[p]] = {{"ms", cost.ms / frames},
                      {"mpx", static_cast<double>(cost.samples) / frames / 1e6}};
  }
  return out;
}

// What an object is, for the breakdown: its name and its parents' names up to the scene's
// root, digits dropped ("Segment_12/Props" and "Segment_13/Props" are both "Segment_/Props").
std::string KindOf(const Object& o) {
  std::string kind;
  for (const Object* p = &o; p; p = p->Parent()) {
    std::string name = p->Name();
    std::erase_if(name, [](char c) { return c >= '0' && c <= '9'; });
    kind = kind.empty() ? name : name + "/" + kind;
  }
  return kind;
}

const char* DistanceBand(float metres) {
  if (metres < 50.f) return "0-50";
  if (metres < 150.f) return "50-150";
  if (metres < 400.f) return "150-400";
  if (metres < 800.f) return "400-800";
  return "800+";
}

// Where the main camera's triangles and draws come from this frame: by kind of object and
// by distance from the eye (to the bounds' nearest side) and by both, for the scene pass and for
// the shadow casters within the shadow distance. Draws count the distinct mesh parts, the instanced
// batches the backend can make at best.
nlohmann::json DrawBreakdown(Engine& engine, glm::ivec2 frameSize) {
  Renderer& renderer = engine.Require<Renderer>();
  Camera* camera = Camera::Main(engine);
  if (!camera) throw DriverError("no main camera");
  const RenderView view = renderer.DescribeView(*camera, frameSize);
  struct Tally {
    long triangles = 0, items = 0, shadowTriangles = 0, shadowItems = 0;
    std::set<std::tuple<const Mesh*, std::uint32_t, const Texture*>> parts, shadowParts;
  };
  std::map<std::string, Tally> byKind, byBand, byBoth;
  auto add = [&](const DrawItem& item) {
    const long tris = static_cast<long>(item.mesh->GetSubMesh(item.subMesh).indexCount / 3);
    const auto part = std::make_tuple(item.mesh, item.subMesh, item.material->MainTexture());
    const Mesh* standIn = item.shadowMesh ? item.shadowMesh : item.mesh;
    const long shadowTris =
        item.subMesh < standIn->SubMeshCount()
            ? static_cast<long>(standIn->GetSubMesh(item.subMesh).indexCount / 3)
            : 0;
    const auto shadowPart = std::make_tuple(standIn, item.subMesh, item.material->MainTexture());
    const float nearest = std::max(item.distance - item.radius, 0.f);
    const bool caster = view.sun && view.sunShadows && item.castShadows &&
                        item.material->Shader() != ShaderKind::Unlit &&
                        !item.material->IsTransparent() && nearest <= view.shadows.distance;
    const std::string kind = item.source ? KindOf(item.source->GetObject()) : "?";
    const char* band = DistanceBand(nearest);
    for (Tally* t : {&byKind[kind], &byBand[band], &byBoth[kind + " @" + band]}) {
      t->triangles += tris;
      ++t->items;
      t->parts.insert(part);
      if (caster && shadowTris > 0) {
        t->shadowTriangles += shadowTris;
        ++t->shadowItems;
        t->shadowParts.insert(shadowPart);
      }
    }
  };
  for (const DrawItem& item : view.opaque) add(item);
  for (const DrawItem& item : view.transparent) add(item);
  auto json = [](const std::map<std::string, Tally>& tallies) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, t] : tallies)
      out[name] = {{"triangles", t.triangles},      {"items", t.items},
                   {"draws", t.parts.size()},       {"shadow_triangles", t.shadowTriangles},
                   {"shadow_items", t.shadowItems}, {"shadow_draws", t.shadowParts.size()}};
    return out;
  };
  return {{"by_kind", json(byKind)},
          {"by_distance", json(byBand)},
          {"by_kind_and_distance", json(byBoth)}};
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
  // How long frames take: runs `frames` (default 120) and reports their times; with
  // "passes": true, as many more frames with the time of each drawing pass; with
  // "breakdown": true, where the last frame's triangles and draws come from.
  driver.Register("stats", [&engine, &driver, frameSize](const nlohmann::json& c) {
    const int frames = c.contains("frames") ? AutomationDriver::Int(c, "frames", 1, 100000) : 120;
    nlohmann::json stats = FrameStats(engine, frames, driver.Options().frameDt);
    if (c.contains("passes") && AutomationDriver::Bool(c, "passes"))
      stats["passes_ms"] = PassStats(engine, frames, driver.Options().frameDt);
    if (c.contains("breakdown") && AutomationDriver::Bool(c, "breakdown"))
      stats["breakdown"] = DrawBreakdown(engine, frameSize);
    return stats;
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
