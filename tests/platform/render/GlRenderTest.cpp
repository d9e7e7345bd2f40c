/*
 * Renders small scenes through the real OpenGL backend and checks pixels, draw statistics and GPU
 * sample counts, then tests the GPU caches and shader building on their own. The GlScene fixture
 * takes a window for a desktop or ES context, builds a camera and a sun in a scene callback, and
 * gives the backend to the Renderer. Scene tests add meshes, change lights, materials or quality,
 * and read pixels from the shots they take. Two tests bypass the scene and pass a RenderView
 * straight to the backend between BeginFrame and EndFrame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyModel.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlTextureCache.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "support/GlTestWindow.h"
#include "support/TestServices.h"

namespace gh {
namespace {

constexpr int kSize = 160;

float Distance(glm::u8vec4 a, glm::vec3 b) {
  // Compares in 0 to 255 units and ignores alpha. The bytes become floats first, so a negative
  // difference does not wrap around.
  return glm::length(glm::vec3(a) - b);
}

// A camera at the origin looking down +Z with a sun from above behind it.
class GlScene : public ::testing::TestWithParam<bool> {
 protected:
  void Open(bool gles) {
    window = ::gh::testing::SharedGlWindow(gles);
    // Without a window the scene is not built and the pointers below stay null, so a test must run
    // its skip macro before it uses any of them.
    if (!window) return;
    engine.AddScene("Render", [this](Scene& s) {
      scene = &s;
      auto& cam = s.CreateObject("Main Camera");
      cam.SetTag("MainCamera");
      camera = &cam.AddComponent<Camera>();
      auto& sunObject = s.CreateObject("Sun");
      sunObject.GetTransform().SetEulerAngles({40.f, 20.f, 0.f});
      sun = &sunObject.AddComponent<Light>(LightType::Directional);
      // Shadows start off; the shadow tests switch them on, and triangle or instance counts
      // elsewhere stay free of a shadow pass.
      sun->SetCastsShadows(false);
    });
    engine.LoadScene(0);
    auto gl = std::make_unique<GlRenderBackend>(*window);
    // The raw pointer is taken before the move, since the Renderer owns the backend afterwards. It
    // serves for statistics and direct drawing.
    backend = gl.get();
    engine.Require<Renderer>().SetBackend(std::move(gl));
  }
  void SetUp() override { Open(GetParam()); }
  void TearDown() override {
    if (window) {
      // A single logged GL error fails the test, even when its pixels came out right.
      EXPECT_EQ(Log::Count(LogLevel::Error, "GL error"), 0u);
    }
  }

  MeshRenderer& AddMesh(const char* name, Mesh mesh, glm::vec3 at, std::shared_ptr<Material> m) {
    auto& o = scene->CreateObject(name);
    o.GetTransform().SetPosition(at);
    // The mesh gets a shared owner of its own, while the material stays shared with the caller.
    // Changing that material later therefore shows in the next shot without adding the mesh again.
    return o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(m));
  }
  // No sun, no ambient light and no reflections over a white floor: only local lights show.
  void DarkFloor() {
    sun->SetEnabled(false);
    auto& settings = scene->System<RenderSettings>();
    settings.SetAmbientMode(AmbientMode::Flat);
    settings.SetAmbientLight({0, 0, 0, 1});
    settings.SetReflectionIntensity(0.f);
    AddMesh("Floor", MeshBuilder::Plane({40, 40}), {0, 0, 6}, Solid({1, 1, 1, 1}));
  }
  std::shared_ptr<Material> Solid(glm::vec4 colour) {
    auto m = std::make_shared<Material>();
    m->SetColor("_Color", colour);
    return m;
  }
  Image Shoot(const char* name) {
    Image image = engine.Require<Renderer>().RenderToImage(camera, kSize, kSize);
    // The ES run adds "-es" to the file name, so the two contexts do not overwrite each other's
    // pictures.
    WritePng(
        std::string(GH_TEST_BINARY_DIR) + "/render-" + name + (GetParam() ? "-es" : "") + ".png",
        image);
    return image;
  }
  // The display colour the sky shader gives through pixel (x, y) of a shot (top-left origin).
  glm::vec3 ExpectedSky(int x, int y) {
    // Aims at the pixel's centre and turns the row around, as images count rows from the top and
    // screen points from the bottom: row 2 of 160 becomes y = 157.5.
    const Ray ray = camera->ScreenPointToRay({x + 0.5f, kSize - y - 0.5f}, glm::vec2(kSize));
    const auto& settings = scene->System<RenderSettings>();
    const Material& sky = settings.Skybox() ? *settings.Skybox() : *RenderSettings::DefaultSky();
    // Takes the sun's current direction and colour, so it must be called while the sun still
    // stands as it did in the shot.
    const SkyParams p =
        SkyParams::From(sky, sun->GetTransform().Forward(), glm::vec3(sun->Color()));
    // Clamps the linear colour and encodes it with gamma 2.2 before scaling to bytes: a linear 0.5
    // becomes about 0.73, or 186.
    return glm::pow(glm::clamp(EvaluateSky(p, ray.direction), 0.f, 1.f), glm::vec3(1.f / 2.2f)) *
           255.f;
  }

  Window* window = nullptr;
  test::EngineWith<Input, TweenService, AlertDialog, UISystem, QualitySettings, Renderer> engine;
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  GlRenderBackend* backend = nullptr;
  Light* sun = nullptr;
};

TEST_P(GlScene, RedCubeIsRedInFrontOfTheSky) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Cube", MeshBuilder::Box({1, 1, 1}), {0, 0, 4}, Solid({1, 0, 0, 1}));
  const Image image = Shoot("red-cube");
  const glm::u8vec4 centre = image.At(kSize / 2, kSize / 2);
  EXPECT_GT(centre.r, 120) << glm::to_string(glm::ivec4(centre));
  EXPECT_LT(centre.g, 60);
  EXPECT_LT(centre.b, 60);
  EXPECT_GT(centre.r, 2 * std::max(centre.g, centre.b));
  // These three corners lie outside the cube's outline and show bare sky, which has to agree with
  // the sky computed on the CPU.
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{kSize - 3, 2}, std::pair{2, kSize - 3}})
    EXPECT_LT(Distance(image.At(x, y), ExpectedSky(x, y)), 8.f)
        << x << "," << y << " " << glm::to_string(glm::ivec4(image.At(x, y)));
}

TEST_P(GlScene, ChromeFinishLooksDifferentFromSolid) {
  GH_SKIP_WITHOUT_GL(window);
  auto paint = Solid({1, 0, 0, 1});
  AddMesh("Sphere", MeshBuilder::Sphere(1.f, 48, 32), {0, 0, 4}, paint);
  const Image solid = Shoot("finish-solid");
  // The sphere holds this same material, so changing it is enough for the second shot.
  paint->SetFloat("_Metallic", 1.f);
  paint->SetFloat("_Glossiness", 1.f);
  const Image chrome = Shoot("finish-chrome");
  double difference = 0.0;
  int pixels = 0;
  // Averages over the middle 40 by 40 pixels, 1600 in all, so that one bright highlight cannot
  // carry the result alone.
  for (int y = kSize / 2 - 20; y < kSize / 2 + 20; ++y)
    for (int x = kSize / 2 - 20; x < kSize / 2 + 20; ++x, ++pixels)
      difference += glm::length(glm::vec3(solid.At(x, y)) - glm::vec3(chrome.At(x, y)));
  EXPECT_GT(difference / pixels, 25.0);
}

TEST_P(GlScene, FogPullsFarObjectsTowardTheFogColour) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Near", MeshBuilder::Box({1, 1, 1}), {-1.2f, 0, 6}, Solid({1, 0, 0, 1}));
  // The box is 8 deep around z = 40, so its front face is at z = 36, the depth of the point
  // projected below.
  AddMesh("Far", MeshBuilder::Box({8, 8, 8}), {6, 0, 40}, Solid({1, 0, 0, 1}));
  auto& settings = scene->System<RenderSettings>();
  const glm::vec4 fog(0.2f, 0.8f, 0.3f, 1.f);
  settings.SetFogColor(fog);
  settings.SetFogMode(FogMode::Linear);
  // Between 10 and 45 a depth of 36 is 26/35, about 74 percent, of the way into the fog. The near
  // box's front at 5.5 lies before the start and keeps its red.
  settings.SetFogStartDistance(10.f);
  settings.SetFogEndDistance(45.f);
  settings.SetFog(true);
  const Image image = Shoot("fog");
  const glm::vec3 fogPixels = glm::vec3(fog) * 255.f;
  const glm::u8vec4 nearPx = image.At(kSize / 2 - 24, kSize / 2);
  const Ray toFar = camera->ScreenPointToRay({0, 0}, glm::vec2(1));
  (void)toFar;
  const glm::vec3 farScreen = camera->WorldToScreenPoint({6, 0, 36}, glm::vec2(kSize));
  const glm::u8vec4 farPx =
      image.At(static_cast<int>(farScreen.x), kSize - 1 - static_cast<int>(farScreen.y));
  EXPECT_GT(nearPx.r, 100) << glm::to_string(glm::ivec4(nearPx));
  // Compares the two distances with each other, so the test does not depend on the exact lit red
  // of either box.
  EXPECT_LT(Distance(farPx, fogPixels), Distance(nearPx, fogPixels) * 0.5f)
      << "near " << glm::to_string(glm::ivec4(nearPx)) << " far "
      << glm::to_string(glm::ivec4(farPx));
  // Fog off: the far cube is red again.
  settings.SetFog(false);
  const Image clear = Shoot("fog-off");
  const glm::u8vec4 farClear =
      clear.At(static_cast<int>(farScreen.x), kSize - 1 - static_cast<int>(farScreen.y));
  EXPECT_GT(farClear.r, 2 * farClear.g) << glm::to_string(glm::ivec4(farClear));
}

TEST_P(GlScene, InvisibleGlassLeavesTheBackgroundUnchanged) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Cube", MeshBuilder::Box({2, 2, 1}), {0, 0, 6}, Solid({0, 0, 1, 1}));
  const Image before = Shoot("glass-before");
  auto glass = std::make_shared<Material>(ShaderKind::Transparent, "Glass");
  glass->SetColor("_Color", {0, 0, 0, 0});
  // Full glossiness makes the check strict: a reflection or highlight added without regard to the
  // zero alpha would change the picture.
  glass->SetFloat("_Glossiness", 1.f);
  auto& pane = AddMesh("Window", MeshBuilder::Plane({3, 3}), {0, 0, 3}, glass);
  pane.GetTransform().SetEulerAngles({-90.f, 0.f, 0.f});  // facing the camera
  const Image invisible = Shoot("glass-invisible");
  int changed = 0;
  // Samples every third pixel both ways, 54 by 54 points; a difference of up to 3 passes as
  // rounding.
  for (int y = 0; y < kSize; y += 3)
    for (int x = 0; x < kSize; x += 3)
      if (Distance(before.At(x, y), glm::vec3(invisible.At(x, y))) > 3.f) ++changed;
  EXPECT_EQ(changed, 0);
  // Half transparent black glass darkens what is behind it.
  glass->SetColor("_Color", {0, 0, 0, 0.5f});
  const Image tinted = Shoot("glass-tinted");
  EXPECT_LT(tinted.At(kSize / 2, kSize / 2).b + 20, before.At(kSize / 2, kSize / 2).b);
}

TEST_P(GlScene, BackFacesAreCulledAndFrontFacesDrawn) {
  GH_SKIP_WITHOUT_GL(window);
  auto paint = Solid({1, 1, 0, 1});
  // Unlit paint comes out as its plain colour, so the pixel can be compared with exact yellow
  // whatever the sun does.
  paint->SetShader(ShaderKind::Unlit);
  auto& floor = AddMesh("Floor", MeshBuilder::Plane({20, 20}), {0, -2, 0}, paint);
  camera->GetTransform().SetEulerAngles({90.f, 0.f, 0.f});  // looking down onto the floor's top
  const Image above = Shoot("cull-above");
  EXPECT_LT(Distance(above.At(kSize / 2, kSize / 2), {255, 255, 0}), 4.f);
  floor.GetTransform().SetPosition({0, 2, 0});
  camera->GetTransform().SetEulerAngles({-90.f, 0.f, 0.f});  // looking up at its underside
  const Image below = Shoot("cull-below");
  // A large distance from yellow means the underside was culled and the sky shows through.
  EXPECT_GT(Distance(below.At(kSize / 2, kSize / 2), {255, 255, 0}), 60.f);
  paint->SetDoubleSided(true);
  const Image twoSided = Shoot("cull-double-sided");
  EXPECT_LT(Distance(twoSided.At(kSize / 2, kSize / 2), {255, 255, 0}), 4.f);
}

TEST_P(GlScene, ScreenshotIsAPngOfTheRequestedSize) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Cube", MeshBuilder::Box({1, 1, 1}), {0, 0, 4}, Solid({1, 0, 0, 1}));
  // Width and height differ, so swapping them anywhere between rendering, writing and reading back
  // would be noticed.
  const Image frame = engine.Require<Renderer>().RenderFrameToImage(320, 180);
  ASSERT_EQ(frame.Width(), 320);
  ASSERT_EQ(frame.Height(), 180);
  const std::string path = std::string(GH_TEST_BINARY_DIR) + "/render-screenshot.png";
  ASSERT_TRUE(WritePng(path, frame));
  const auto back = ReadImageFile(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Width(), 320);
  EXPECT_EQ(back->Height(), 180);
  EXPECT_GT(back->At(160, 90).r, 120);
}

TEST_P(GlScene, CameraTargetIsReadAfterItRendered) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Cube", MeshBuilder::Box({1, 1, 1}), {0, 0, 4}, Solid({0, 1, 0, 1}));
  // The target's size, not the window's or kSize, decides the size of the image read back below.
  camera->SetTargetTexture(std::make_shared<RenderTexture>(100, 50, 16));
  Image seen;
  // Runs inside the Frame call below, once the camera has rendered. It writes to a local through a
  // reference, so no frame may run after the test body ends.
  camera->afterRender.AddListener(
      [&](Camera& c) { seen = engine.Require<Renderer>().ReadPixels(*c.TargetTexture()); });
  engine.Frame(0.02);
  // Stops here if the listener did not run, before pixels of an empty image are read.
  ASSERT_EQ(seen.Width(), 100);
  ASSERT_EQ(seen.Height(), 50);
  EXPECT_GT(seen.At(50, 25).g, 120);
  EXPECT_LT(seen.At(50, 25).r, 60);
}

TEST_P(GlScene, SunShadowsDarkenTheFloorUnlessTheQualityDropsThem) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Floor", MeshBuilder::Plane({40, 40}), {0, 0, 6}, Solid({0.8f, 0.8f, 0.8f, 1}));
  AddMesh("Cube", MeshBuilder::Box({1, 1, 1}), {0, 0.5f, 6}, Solid({0.8f, 0.8f, 0.8f, 1}));
  sun->GetTransform().SetEulerAngles({35.f, 90.f, 0.f});  // low, from the left
  sun->SetCastsShadows(true);
  camera->GetTransform().SetPosition({0, 3, 0});
  camera->GetTransform().LookAt({0, 0, 6});
  // Projects a world point with the camera as it stands now and flips the row for the image, so
  // the camera must not move between a shot and its lookups.
  auto pixel = [&](const Image& image, glm::vec3 world) {
    const glm::vec3 p = camera->WorldToScreenPoint(world, glm::vec2(kSize));
    return glm::vec3(image.At(static_cast<int>(p.x), kSize - 1 - static_cast<int>(p.y)));
  };
  auto& quality = engine.Require<QualitySettings>();
  // Level 3 draws sun shadows and level 0 drops them; nothing else in the scene changes between
  // the two shots.
  quality.SetLevel(3);
  const Image high = Shoot("shadows-high");
  quality.SetLevel(0);
  const Image low = Shoot("shadows-low");
  // The cube's top is 1 high and its right side is at x = 0.5. With the sun 35 degrees above the
  // horizon the shadow reaches 1 / tan 35 = 1.43 further, to about x = 1.93, so 1.3 lies inside
  // it. The point at -2 is on the sunny side.
  const glm::vec3 shade(1.3f, 0.f, 6.f), open(-2.f, 0.f, 6.f);
  EXPECT_LT(glm::length(pixel(high, shade)), glm::length(pixel(low, shade)) * 0.8f);
  EXPECT_NEAR(glm::length(pixel(high, open)), glm::length(pixel(low, open)), 6.f);
}

// The shadow map covers the shadow distance only: a caster far beyond it is left out of the
// shadow pass (its triangles drawn once, for the view), a near one is drawn into both.
TEST_P(GlScene, OnlyCastersWithinTheShadowDistanceAreDrawnIntoTheShadowMap) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Floor", MeshBuilder::Plane({40, 40}), {0, 0, 6}, Solid({0.8f, 0.8f, 0.8f, 1}));
  MeshRenderer& near =
      AddMesh("Near", MeshBuilder::Box({1, 1, 1}), {0, 0.5f, 6}, Solid({0.8f, 0.8f, 0.8f, 1}));
  // Its size keeps it in the picture at that distance; the test needs it drawn in the view but not
  // in the shadow map.
  MeshRenderer& far =
      AddMesh("Far", MeshBuilder::Box({20, 20, 20}), {0, 10, 600}, Solid({0.8f, 0.8f, 0.8f, 1}));
  sun->GetTransform().SetEulerAngles({35.f, 90.f, 0.f});
  sun->SetCastsShadows(true);
  // Without the longer range the far box would be clipped from the view as well, and leaving it
  // out of the shadow map would prove nothing.
  camera->SetFarClip(1200.f);
  camera->GetTransform().SetPosition({0, 3, 0});
  camera->GetTransform().LookAt({0, 0, 6});
  engine.Require<QualitySettings>().SetLevel(3);
  float turn = 0.f;
  auto triangles = [&](MeshRenderer& caster, ShadowCasting mode) {
    caster.SetShadowCasting(mode);
    // A sun turned a little draws the map anew, so every shot counts its casters.
    turn += 0.05f;
    sun->GetTransform().SetEulerAngles({35.f, 90.f + turn, 0.f});
    Shoot("shadow-casters");
    // Puts the caster back, so the next measurement again differs by one caster alone.
    caster.SetShadowCasting(ShadowCasting::On);
    return backend->Stats().triangles;
  };
  const int box = static_cast<int>(MeshBuilder::Box({1, 1, 1}).TriangleCount());
  // The view draws the same triangles in both shots, so the difference is what the box added to
  // the shadow pass. C++ leaves open which operand runs first; that does no harm, as each call
  // turns the sun and restores the caster itself.
  EXPECT_EQ(triangles(near, ShadowCasting::On) - triangles(near, ShadowCasting::Off), box);
  EXPECT_EQ(triangles(far, ShadowCasting::On), triangles(far, ShadowCasting::Off));
}

TEST_P(GlScene, AStillSceneKeepsItsShadowMapUntilACasterOrTheCameraMoves) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Floor", MeshBuilder::Plane({40, 40}), {0, 0, 6}, Solid({0.8f, 0.8f, 0.8f, 1}));
  MeshRenderer& box =
      AddMesh("Box", MeshBuilder::Box({1, 1, 1}), {0, 0.5f, 6}, Solid({0.8f, 0.8f, 0.8f, 1}));
  sun->GetTransform().SetEulerAngles({35.f, 90.f, 0.f});
  sun->SetCastsShadows(true);
  camera->GetTransform().SetPosition({0, 3, 0});
  camera->GetTransform().LookAt({0, 0, 6});
  engine.Require<QualitySettings>().SetLevel(3);
  // The frame's triangles, and the floor's brightness in the box's shadow (the sun shines
  // towards +x) less that beside it.
  auto shot = [&] {
    const Image image = Shoot("shadow-kept");
    // Returns an int, so the subtraction below can go negative, as it does where the first point
    // is in shadow.
    auto green = [&](glm::vec3 world) {
      const glm::vec3 p = camera->WorldToScreenPoint(world, glm::vec2(kSize));
      return static_cast<int>(image.At(static_cast<int>(p.x), kSize - 1 - static_cast<int>(p.y)).g);
    };
    return std::pair(backend->Stats().triangles,
                     green({1.2f, 0.f, 6.f}) - green({-1.2f, 0.f, 6.f}));
  };
  // The first shot draws the shadow map and the view, the second one the view alone. Nothing may
  // change between these two calls.
  const auto [first, shade] = shot();
  const auto [again, keptShade] = shot();
  const int cube = static_cast<int>(MeshBuilder::Box({1, 1, 1}).TriangleCount());
  const int floor = static_cast<int>(MeshBuilder::Plane({40, 40}).TriangleCount());
  EXPECT_EQ(first - again, cube + floor);  // the casters are not drawn again
  EXPECT_LT(shade, -20);                   // the shadow is there
  EXPECT_EQ(keptShade, shade);             // and the kept map casts it alike
  box.GetTransform().SetPosition({0.f, 0.5f, 6.5f});
  // The full count comes back because the shadow pass runs again, while the view still draws the
  // same triangles.
  EXPECT_EQ(shot().first, first);  // a moved caster draws the map anew
  camera->GetTransform().SetPosition({0.2f, 3.f, 0.f});
  EXPECT_EQ(shot().first, first);  // so does a moved camera (the map follows the view)
}

TEST_P(GlScene, SpotLightLightsItsConeOnly) {
  GH_SKIP_WITHOUT_GL(window);
  // With other light gone, a floor pixel outside the cone is close to black, which is what makes
  // the limit of 30 below meaningful.
  DarkFloor();
  auto& lamp = scene->CreateObject("Headlight");
  lamp.GetTransform().SetPosition({0, 2, 6});
  lamp.GetTransform().SetEulerAngles({90.f, 0.f, 0.f});  // straight down
  auto& spot = lamp.AddComponent<Light>(LightType::Spot);
  spot.SetColor({1, 0.9f, 0.6f, 1});
  spot.SetIntensity(3.f);
  spot.SetRange(6.f);
  // With 40 degrees as the full angle, a lamp 2 above the floor lights a circle of radius 2 * tan
  // 20 = 0.73, so the point at x = 2.5 lies well outside. The range of 6 does not limit it.
  spot.SetSpotAngle(40.f);
  camera->GetTransform().SetPosition({0, 4, 0});
  camera->GetTransform().LookAt({0, 0, 6});
  const Image image = Shoot("spot-light");
  auto pixel = [&](glm::vec3 world) {
    const glm::vec3 p = camera->WorldToScreenPoint(world, glm::vec2(kSize));
    return image.At(static_cast<int>(p.x), kSize - 1 - static_cast<int>(p.y));
  };
  EXPECT_GT(pixel({0, 0, 6}).r, 150);
  EXPECT_GT(pixel({0, 0, 6}).r, pixel({0, 0, 6}).b);  // warm light
  EXPECT_LT(pixel({2.5f, 0, 6}).r, 30);               // outside the 40 degree cone
}

// Each light of a view lights its own spot of the floor, at the highest level and at the
// lowest (its simpler shading), for every count of lights the level allows.
TEST_P(GlScene, EveryLocalLightLightsItsOwnSpot) {
  GH_SKIP_WITHOUT_GL(window);
  DarkFloor();
  camera->GetTransform().SetPosition({0, 8, 2});
  camera->GetTransform().LookAt({0, 0, 6});
  // The order red, blue, green must match the channel choice further down, which reads r, b and g
  // for lamps 0, 1 and 2.
  const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
  std::vector<Light*> lamps;
  for (int i = 0; i < 3; ++i) {
    auto& lamp = scene->CreateObject("Lamp");
    lamp.GetTransform().SetPosition({-3.f + 3.f * static_cast<float>(i), 1.f, 6.f});
    Light& l = lamp.AddComponent<Light>(LightType::Point);
    l.SetColor(colours[i]);
    l.SetIntensity(4.f);
    // From a height of 1, a range of 2 reaches sqrt(4 - 1) = 1.73 along the floor. The lamps stand
    // 3 apart, so none reaches the point below its neighbour.
    l.SetRange(2.f);
    lamps.push_back(&l);
  }
  auto pixel = [&](const Image& image, float x) {
    const glm::vec3 p = camera->WorldToScreenPoint({x, 0, 6}, glm::vec2(kSize));
    return glm::ivec4(image.At(static_cast<int>(p.x), kSize - 1 - static_cast<int>(p.y)));
  };
  for (const int level : {0, 5}) {
    engine.Require<QualitySettings>().SetLevel(level);
    const int count = level == 0 ? 2 : 3;  // the lowest level takes two
    for (int lit = 1; lit <= count; ++lit) {
      SCOPED_TRACE("level " + std::to_string(level) + ", lights " + std::to_string(lit));
      // Switches on the first lamps and switches off the rest, so a light left over from the
      // previous round would show as a spot that should be dark.
      for (int i = 0; i < 3; ++i) lamps[static_cast<std::size_t>(i)]->SetEnabled(i < lit);
      const Image image = Shoot("local-lights");
      for (int i = 0; i < 3; ++i) {
        const glm::ivec4 c = pixel(image, -3.f + 3.f * static_cast<float>(i));
        const int own = i == 0 ? c.r : i == 1 ? c.b : c.g;
        if (i < lit)
          EXPECT_GT(own, 100) << i << " " << glm::to_string(c);
        else
          EXPECT_LT(c.r + c.g + c.b, 30) << i << " " << glm::to_string(c);
      }
    }
  }
}

// Tiles of one mesh and material under lamps of their own: each is drawn with only the
// lights that reach it, so each shows its own lamp's colour and no other. A spot whose
// cone reaches a tile only at its edge still lights that edge.
TEST_P(GlScene, EachThingIsLitByTheLightsThatReachIt) {
  GH_SKIP_WITHOUT_GL(window);
  // Same darkness as DarkFloor but without its floor, since the tiles have to be the surfaces that
  // receive the light.
  sun->SetEnabled(false);
  auto& settings = scene->System<RenderSettings>();
  settings.SetAmbientMode(AmbientMode::Flat);
  settings.SetAmbientLight({0, 0, 0, 1});
  settings.SetReflectionIntensity(0.f);
  camera->GetTransform().SetPosition({0, 8, 2});
  camera->GetTransform().LookAt({0, 0, 6});
  const auto tileMaterial = Solid({1, 1, 1, 1});
  const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const float x = -3.f + 3.f * static_cast<float>(i);
    AddMesh("Tile", MeshBuilder::Plane({2, 2}), {x, 0, 6}, tileMaterial);
    auto& lamp = scene->CreateObject("Lamp");
    lamp.GetTransform().SetPosition({x, 1.f, 6.f});
    Light& l = lamp.AddComponent<Light>(LightType::Point);
    l.SetColor(colours[i]);
    l.SetIntensity(4.f);
    // At a height of 1 this range reaches 1.12 along the ground, enough for the lamp's own tile,
    // which ends 1 from its centre on each side. The next tile begins 2 away and stays out of
    // reach.
    l.SetRange(1.5f);
  }
  // Far to the side: a tile whose centre lies well outside a downward spot's cone.
  AddMesh("Edge", MeshBuilder::Plane({4, 4}), {2.2f, 0, 12}, tileMaterial);
  auto& lamp = scene->CreateObject("Spot");
  lamp.GetTransform().SetPosition({0, 2, 12});
  lamp.GetTransform().SetEulerAngles({90.f, 0.f, 0.f});
  auto& spot = lamp.AddComponent<Light>(LightType::Spot);
  spot.SetIntensity(3.f);
  spot.SetRange(6.f);
  spot.SetSpotAngle(40.f);
  const Image image = Shoot("own-lights");
  auto pixel = [&](glm::vec3 world) {
    const glm::vec3 p = camera->WorldToScreenPoint(world, glm::vec2(kSize));
    return glm::ivec4(image.At(static_cast<int>(p.x), kSize - 1 - static_cast<int>(p.y)));
  };
  for (int i = 0; i < 3; ++i) {
    const glm::ivec4 c = pixel({-3.f + 3.f * static_cast<float>(i), 0, 6});
    const int own = i == 0 ? c.r : i == 1 ? c.b : c.g;
    EXPECT_GT(own, 100) << i << " " << glm::to_string(c);
    // What remains after taking off the tile's own channel is light from the other lamps.
    EXPECT_LT(c.r + c.g + c.b - own, 30) << i << " " << glm::to_string(c);
  }
  EXPECT_GT(pixel({0.4f, 0, 12}).r, 100);
  EXPECT_LT(pixel({3.5f, 0, 12}).r, 30);
}

// Opaque things are drawn nearest first whatever order they come in, so the far one's
// hidden pixels fail the depth test before they are shaded.
TEST_P(GlScene, OpaqueThingsAreDrawnFrontToBack) {
  GH_SKIP_WITHOUT_GL(window);
  if (GetParam()) GTEST_SKIP() << "ES 3.0 has no sample counting";
  // Two slabs that each cover the whole clip square, the far one first.
  const Mesh farSlab = MeshBuilder::Box({4, 4, 0.1f});
  const Mesh nearSlab = MeshBuilder::Box({4, 4, 0.1f});
  const std::shared_ptr<Material> grey = Solid({0.5f, 0.5f, 0.5f, 1});
  // The view is filled by hand and given no camera matrices, so the slabs are placed directly in
  // clip space, where z = -0.5 is nearer than 0.5.
  RenderView view;
  view.clear = CameraClear::SolidColor;
  view.environment.sky = RenderSettings::DefaultSky().get();
  // The entry holds raw pointers, so the meshes and the material must live until DrawView returns.
  // The distances, 9 and then 3, arrive in the wrong order for the backend to sort.
  view.opaque.push_back({.mesh = &farSlab,
                         .material = grey.get(),
                         .world = glm::translate(glm::mat4(1.f), {0, 0, 0.5f}),
                         .distance = 9.f,
                         .radius = 1.f});
  view.opaque.push_back({.mesh = &nearSlab,
                         .material = grey.get(),
                         .world = glm::translate(glm::mat4(1.f), {0, 0, -0.5f}),
                         .distance = 3.f,
                         .radius = 1.f});
  RenderTexture capture(kSize, kSize);
  backend->SetProfiling(true);
  // Clears the costs of earlier frames, so the count read after EndFrame belongs to this one
  // frame.
  backend->ResetPassCosts();
  backend->BeginFrame(&capture);
  backend->DrawView(view);
  backend->EndFrame();
  backend->SetProfiling(false);
  // One sample per pixel, 160 * 160 = 25600. Drawn far slab first, both slabs would pass the depth
  // test and the count would be 51200.
  EXPECT_EQ(backend->PassCosts()[GlRenderBackend::kOpaquePass].samples,
            static_cast<std::uint64_t>(kSize * kSize));
}

// Far small things are left out at low levels and kept at high ones; the ground the
// camera stands on is never left out.
TEST_P(GlScene, SmallFarThingsAreLeftOutAtLowLevels) {
  GH_SKIP_WITHOUT_GL(window);
  AddMesh("Ground", MeshBuilder::Plane({400, 400}), {0, -1, 0}, Solid({0.3f, 0.5f, 0.3f, 1}));
  // At 0.2 across and 20 away the pebble spans about a hundredth of its distance.
  AddMesh("Pebble", MeshBuilder::Box({0.2f, 0.2f, 0.2f}), {0, 0, 20}, Solid({1, 1, 1, 1}));
  camera->SetFarClip(500.f);
  // Level 0 draws the ground alone, level 5 the ground and the pebble. The fixture's sun casts no
  // shadows, so no shadow pass adds to the instance count.
  for (const auto& [level, drawn] : {std::pair{0, 1}, std::pair{5, 2}}) {
    engine.Require<QualitySettings>().SetLevel(level);
    Shoot("small-far");
    EXPECT_EQ(backend->Stats().instances, drawn) << "level " << level;
  }
}

TEST_P(GlScene, SmokeParticlesShowAsSoftBillboards) {
  GH_SKIP_WITHOUT_GL(window);
  // Over plain black, a pixel's brightness comes from the smoke alone, and the corner can be
  // compared exactly.
  camera->SetClear(CameraClear::SolidColor);
  camera->SetBackgroundColor({0, 0, 0, 1});
  auto& smoke = scene->CreateObject("Smoke");
  smoke.GetTransform().SetPosition({0, 0, 5});
  // With no speed and no spawn radius the particles stay at the emitter, and with a rate of 0
  // there are just the three emitted by hand.
  auto& ps = smoke.AddComponent<ParticleSystem>(ParticleSettings{
      .startSpeed = 0.f, .startSize = 2.f, .emissionRate = 0.f, .shapeRadius = 0.f});
  ps.Emit(3);
  const Image image = Shoot("smoke");
  EXPECT_GT(image.At(kSize / 2, kSize / 2).r, 120);
  EXPECT_EQ(image.At(2, 2), glm::u8vec4(0, 0, 0, 255));
  // The puff is soft: its edge is dimmer than its middle.
  const glm::vec3 edge = camera->WorldToScreenPoint({0.85f, 0, 5}, glm::vec2(kSize));
  EXPECT_LT(image.At(static_cast<int>(edge.x), kSize / 2).r + 40, image.At(kSize / 2, kSize / 2).r);
}

// At a render scale of a half the scene is shaded at a quarter of the pixels and scaled up
// over the whole frame, while the UI keeps full resolution (a one-pixel line stays one
// pixel wide).
TEST_P(GlScene, ARenderScaleShadesFewerPixelsAndKeepsTheUiSharp) {
  GH_SKIP_WITHOUT_GL(window);
  const Mesh slab = MeshBuilder::Box({4, 4, 1});  // covers the whole clip square
  auto green = std::make_shared<Material>(ShaderKind::Unlit);
  green->SetColor("_Color", {0, 1, 0, 1});
  for (const float scale : {1.f, 0.5f}) {
    SCOPED_TRACE(scale);
    RenderView view;
    view.clear = CameraClear::SolidColor;
    view.environment.sky = RenderSettings::DefaultSky().get();
    view.renderScale = scale;
    view.opaque.push_back({.mesh = &slab, .material = green.get()});
    OverlayQuad line;
    // Overlay corners are in pixels: from x = 80 to 81 over the full height covers exactly column
    // 80.
    line.corners = {glm::vec3(80, 0, 0), glm::vec3(81, 0, 0), glm::vec3(81, kSize, 0),
                    glm::vec3(80, kSize, 0)};
    const OverlayQuad quads[] = {line};
    RenderTexture capture(kSize, kSize);
    backend->SetProfiling(true);
    backend->ResetPassCosts();
    backend->BeginFrame(&capture);
    backend->DrawView(view);
    backend->DrawOverlay(quads);
    // Reads back after the overlay and before the frame ends, so the image holds the scaled scene
    // with the line on top.
    const Image image = backend->ReadPixels(nullptr);
    backend->EndFrame();
    backend->SetProfiling(false);
    // The four corners show that the scaled scene fills the whole frame, and column 79 that the
    // line does not bleed to its left.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kSize - 1, 0}, std::pair{0, kSize - 1},
                               std::pair{kSize - 1, kSize - 1}, std::pair{79, 40}})
      EXPECT_LT(Distance(image.At(x, y), {0, 255, 0}), 8.f)
          << x << "," << y << " " << glm::to_string(glm::ivec4(image.At(x, y)));
    // Column 80 is fully white and 81 fully green. A line drawn at half resolution and scaled up
    // would be two pixels wide or blurred.
    EXPECT_LT(Distance(image.At(80, 40), {255, 255, 255}), 8.f);
    EXPECT_LT(Distance(image.At(81, 40), {0, 255, 0}), 8.f);
    if (!GetParam()) {  // ES 3.0 has no sample counting
      // At a scale of 0.5 this is 25600 * 0.25 = 6400 samples, at 1 the full 25600.
      const double shaded = static_cast<double>(kSize * kSize) * scale * scale;
      EXPECT_EQ(backend->PassCosts()[GlRenderBackend::kOpaquePass].samples,
                static_cast<std::uint64_t>(shaded));
    }
  }
}

// Every scene test runs on a desktop 3.3 core context and on an ES 3.0 context, so
// every shader compiles and draws as GLSL 330 core and as GLSL ES 300.
INSTANTIATE_TEST_SUITE_P(Contexts, GlScene, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Es300" : "Core330"; });

// A destroyed mesh or texture gives its GPU copy back at the next sweep; live ones stay.
TEST(GlCaches, DestroyedResourcesFreeTheirGpuCopies) {
  GH_REQUIRE_GL(window, false);
  GlMeshCache meshes;
  GlTextureCache textures;
  auto kept = std::make_shared<Mesh>(MeshBuilder::Box({1.f, 1.f, 1.f}));
  auto dropped = std::make_shared<Mesh>(MeshBuilder::Box({2.f, 1.f, 1.f}));
  meshes.Bind(*kept, 1);
  const GLuint vbo = meshes.Bind(*dropped, 1).vbo;
  auto keptTexture = Texture::Solid({255, 0, 0, 255});
  auto droppedTexture = Texture::Solid({0, 255, 0, 255});
  textures.Get(keptTexture.get(), 1);
  const GLuint name = textures.Get(droppedTexture.get(), 1);
  glBindVertexArray(0);
  // OpenGL reports a generated name as a buffer or texture only after it has been bound, so these
  // checks show that both uploads took place.
  ASSERT_TRUE(glIsBuffer(vbo));
  ASSERT_TRUE(glIsTexture(name));
  // Both meshes are still alive, so a sweep at this point must free nothing.
  EXPECT_EQ(meshes.ReleaseDropped(), 0u);

  // These are the last owners, so the objects die here, but their GPU copies stay until the sweeps
  // below.
  dropped.reset();
  droppedTexture.reset();
  EXPECT_EQ(meshes.ReleaseDropped(), 1u);
  EXPECT_EQ(textures.ReleaseDropped(), 1u);
  EXPECT_EQ(meshes.Size(), 1u);
  EXPECT_EQ(textures.Size(), 1u);
  EXPECT_FALSE(glIsBuffer(vbo));
  EXPECT_FALSE(glIsTexture(name));
  // A copy of a mesh is a mesh of its own: the original's death frees only the original's.
  Mesh copy = *kept;
  // The cache now holds two entries, the original's and the copy's. Dropping the original must
  // free one and leave the copy's.
  meshes.Bind(copy, 2);
  kept.reset();
  EXPECT_EQ(meshes.ReleaseDropped(), 1u);
  EXPECT_EQ(meshes.Size(), 1u);
}

TEST(GlProgramBuild, CompilerMessageComesBackOnFailure) {
  GH_REQUIRE_GL(window, false);
  std::string error;
  // The vertex shader is valid and the fragment shader uses an undeclared name, so the message has
  // to name the fragment stage, the program and that identifier.
  const auto program =
      GlProgram::Build("broken", "void main() { gl_Position = vec4(0.0); }",
                       "out vec4 c; void main() { c = undefinedThing; }", false, error);
  EXPECT_FALSE(program.has_value());
  EXPECT_NE(error.find("fragment shader of 'broken'"), std::string::npos) << error;
  EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST(GlProgramBuildDeathTest, FailingShaderEndsTheProcessWithTheMessage) {
  GH_REQUIRE_GL(window, false);
  // In this style the child process starts the test binary anew instead of forking from a process
  // that already has a GL context and perhaps driver threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::gh::testing::SharedGlWindow(false);
        GlProgram::BuildOrExit("broken", "void main() { gl_Position = vec4(0.0); }",
                               "out vec4 c; void main() { c = undefinedThing; }", false);
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "undefinedThing(.|\n)*shader failed to compile");
}

}  // namespace
}  // namespace gh
