/*
 * Draws small UI scenes through the GL backend, reads the frame back as an image and judges it by
 * counting or sampling pixels. The fixture builds one scene holding a black camera and a canvas;
 * the tests add widgets, place them and call Shoot, which renders, saves a PNG and returns the
 * image. Canvas rectangles measure y from the bottom while image rows run from the top, so lookups
 * flip one into the other. Without a GL window, setup stops early and the scene pointers stay
 * null, so a test must skip before using them.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "support/GlTestWindow.h"
#include "support/TestServices.h"

namespace gh {
namespace {

constexpr int kW = 320, kH = 200;

// A black screen (a camera clearing to black) with a pixel-unit canvas over it.
class UiRender : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ::gh::testing::SharedGlWindow(false);
    if (!window) return;
    engine.AddScene("UI", [this](Scene& s) {
      scene = &s;
      auto& cam = s.CreateObject("Main Camera").AddComponent<Camera>();
      cam.SetClear(CameraClear::SolidColor);
      cam.SetBackgroundColor({0, 0, 0, 1});
      camera = &cam;
      canvas = &UIFactory::CreateCanvas(s, "Canvas");
      canvas->GetComponent<Canvas>()->scaleWithScreen = false;
    });
    engine.LoadScene(0);
    // Matches the frame size Shoot asks for, so a canvas rectangle and the image pixels it covers
    // share the same numbers.
    engine.Require<UISystem>().SetScreenSize({kW, kH});
    engine.Require<Renderer>().SetBackend(std::make_unique<GlRenderBackend>(*window));
  }
  Image Shoot(const char* name) {
    Image image = engine.Require<Renderer>().RenderFrameToImage(kW, kH);
    WritePng(std::string(GH_TEST_BINARY_DIR) + "/render-ui-" + name + ".png", image);
    return image;
  }
  static bool Inside(const Rect& r, int x, int yTop) {
    // Flips the row and takes the pixel's centre: with kH = 200, row 199 gives y = 0.5 and row 0
    // gives 199.5.
    const float y = static_cast<float>(kH - 1 - yTop) + 0.5f;
    const float fx = static_cast<float>(x) + 0.5f;
    return fx >= r.min.x && fx <= r.max.x && y >= r.min.y && y <= r.max.y;
  }

  Window* window = nullptr;
  test::EngineWith<Input, TweenService, AlertDialog, UISystem, QualitySettings, Renderer> engine;
  // Borrowed from the loaded scene, which the engine holds; the builder in SetUp fills them in.
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  Object* canvas = nullptr;
};

TEST_F(UiRender, TextDrawsGlyphPixelsOnlyInsideItsRect) {
  GH_SKIP_WITHOUT_GL(window);
  auto& label = UIFactory::CreateText(*scene, "Label", canvas, "Gearhouse 42", 28);
  label.GetComponent<RectTransform>()->Place({0.f, 0.f}, {40.f, 60.f}, {220.f, 50.f});
  auto& text = *label.GetComponent<Text>();
  text.color = {1, 1, 1, 1};
  text.alignment = TextAnchor::MiddleCenter;
  const Rect rect = label.GetComponent<RectTransform>()->ScreenRect();
  const Image image = Shoot("text");
  int inside = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // White text on black: pixels under half brightness, such as soft glyph edges, count as no
      // ink.
      if (image.At(x, y).r < 128) continue;
      (Inside(rect, x, y) ? inside : outside)++;
    }
  // Guards the next check, which a blank frame would also pass.
  EXPECT_GT(inside, 150);
  EXPECT_EQ(outside, 0);

  // Wrapped into a narrow box the text takes more lines and stays inside it.
  text.text = "Gearhouse garage studio";
  label.GetComponent<RectTransform>()->Place({0.f, 0.f}, {40.f, 20.f}, {120.f, 160.f});
  const Rect tall = label.GetComponent<RectTransform>()->ScreenRect();
  const Image wrapped = Shoot("text-wrapped");
  int rowsWithInk = 0;
  outside = 0;
  for (int y = 0; y < kH; ++y) {
    bool ink = false;
    for (int x = 0; x < kW; ++x)
      if (wrapped.At(x, y).r >= 128) {
        ink = true;
        if (!Inside(tall, x, y)) ++outside;
      }
    rowsWithInk += ink;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(rowsWithInk, 50);  // three lines of about 20 pixels of ink each
}

TEST_F(UiRender, ImagesAreTintedAndFadedByTheirColour) {
  GH_SKIP_WITHOUT_GL(window);
  auto& panel = UIFactory::CreateImage(*scene, "Panel", canvas, {0.f, 1.f, 0.f, 1.f});
  panel.GetComponent<RectTransform>()->Place({0.f, 0.f}, {10.f, 10.f}, {100.f, 80.f});
  auto& faded = UIFactory::CreateImage(*scene, "Faded", canvas, {1.f, 0.f, 0.f, 0.5f});
  faded.GetComponent<RectTransform>()->Place({0.f, 0.f}, {200.f, 10.f}, {100.f, 80.f});
  const Image image = Shoot("images");
  // Row 150 is y = 49.5, mid-height in both 10 to 90 panels; x = 60 and 250 fall inside them and
  // 150 in the gap between.
  const glm::u8vec4 green = image.At(60, kH - 50);
  EXPECT_GT(green.g, 240);
  EXPECT_LT(green.r, 10);
  const glm::u8vec4 half = image.At(250, kH - 50);
  // Red at half alpha over black: 0.5 * 255 is about 128.
  EXPECT_NEAR(half.r, 128, 6);
  EXPECT_EQ(image.At(150, kH - 50), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(UiRender, WorldCanvasDrawsInTheScene) {
  GH_SKIP_WITHOUT_GL(window);
  auto& tag = UIFactory::CreateWorldCanvas(*scene, "NameTag", {100.f, 40.f});
  tag.GetTransform().SetPosition({0.f, 0.f, 5.f});
  // Shrinks the 100 by 40 unit canvas to 1 by 0.4 world units.
  tag.GetTransform().SetLocalScale(glm::vec3(0.01f));
  auto& plate = UIFactory::CreateImage(*scene, "Plate", &tag, {0.f, 0.f, 1.f, 1.f});
  plate.GetComponent<RectTransform>()->Stretch();
  const Image image = Shoot("world-canvas");
  const glm::vec3 centre = camera->WorldToScreenPoint({0.f, 0.f, 5.f}, glm::vec2(kW, kH));
  const glm::u8vec4 px = image.At(static_cast<int>(centre.x), kH - 1 - static_cast<int>(centre.y));
  EXPECT_GT(px.b, 200);
  // A corner left black shows that the plate was not stretched over the whole screen.
  EXPECT_EQ(image.At(5, 5), glm::u8vec4(0, 0, 0, 255));
}

}  // namespace
}  // namespace gh
