// Through the GL renderer: a car with a red metallic zone 1 and a blue chrome zone 2
// shows each colour on its own panel. Skips without a display.
#include <gtest/gtest.h>

#include "content/interiors/AttachAppearance.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "support/GlTestWindow.h"
#include "support/HeadlessGame.h"

namespace gh {
namespace {

constexpr int kSize = 160;

// Two panels side by side in front of the camera: zone 1 on the left, zone 2 on the right.
std::shared_ptr<Template> PaintedCar() {
  return std::make_shared<Template>("Render Car", [](Object& root) {
    auto panel = [&](const char* name, float x) -> MeshRenderer& {
      Object& o = root.GetScene().CreateObject(name, &root);
      o.GetTransform().SetLocalPosition({x, 0, 0});
      auto& r = o.AddComponent<MeshRenderer>(
          std::make_shared<Mesh>(MeshBuilder::Sphere(0.9f, 48, 32)),
          std::make_shared<Material>(ShaderKind::Standard, std::string(name) + " paint"));
      return r;
    };
    AppearanceParts parts;
    parts.CarColor1.Reset(&panel("Zone1", -1.f));
    parts.CarColor2.Reset(&panel("Zone2", 1.f));
    parts.startRecord.carBody1Color = 4;         // red
    parts.startRecord.carBody1MaterialType = 1;  // metallic
    parts.startRecord.carBody2Color = 6;         // blue
    parts.startRecord.carBody2MaterialType = 3;  // chrome
    parts.wheelsEnabled = false;
    AttachAppearance(root, parts);
  });
}

TEST(PaintRender, RedMetallicAndChromeZonesShowTheirColours) {
  GH_REQUIRE_GL(window, false);
  gh::test::HeadlessGameEngine engine;
  Camera* camera = nullptr;
  engine.AddScene("Render", [&](Scene& s) {
    Object& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    Object& sun = s.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({35.f, 20.f, 0.f});
    sun.AddComponent<Light>(LightType::Directional).SetCastsShadows(false);
    s.Instantiate(PaintedCar(), {0, 0, 4.5f});
  });
  engine.LoadScene(0);
  engine.Require<Renderer>().SetBackend(std::make_unique<GlRenderBackend>(*window));
  engine.Frame(1.0 / 60.0);  // the car starts and applies its record

  const Image image = engine.Require<Renderer>().RenderToImage(camera, kSize, kSize);
  WritePng(std::string(GH_TEST_BINARY_DIR) + "/render-paint-zones.png", image);
  // Average each panel's middle.
  auto mean = [&](int cx) {
    glm::vec3 sum(0.f);
    int n = 0;
    for (int y = kSize / 2 - 8; y < kSize / 2 + 8; ++y)
      for (int x = cx - 8; x < cx + 8; ++x, ++n) sum += glm::vec3(image.At(x, y));
    return sum / static_cast<float>(n);
  };
  const glm::vec3 screenLeft = camera->WorldToScreenPoint({-1.f, 0, 4.5f}, glm::vec2(kSize));
  const glm::vec3 screenRight = camera->WorldToScreenPoint({1.f, 0, 4.5f}, glm::vec2(kSize));
  // Whichever way the camera mirrors, zone 1 is red and zone 2 blue.
  const glm::vec3 zone1 = mean(static_cast<int>(screenLeft.x));
  const glm::vec3 zone2 = mean(static_cast<int>(screenRight.x));
  EXPECT_GT(zone1.r, 60.f);
  EXPECT_GT(zone1.r, 2.f * std::max(zone1.g, zone1.b))
      << zone1.r << " " << zone1.g << " " << zone1.b;
  EXPECT_GT(zone2.b, 40.f);
  EXPECT_GT(zone2.b, 1.5f * std::max(zone2.r, zone2.g))
      << zone2.r << " " << zone2.g << " " << zone2.b;
}

}  // namespace
}  // namespace gh
