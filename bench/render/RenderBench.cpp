// Frame time of a driving scene on the GL backend at 1280x720: one detailed car, a road
// with barriers and lamps, 40 simple traffic cars and a full-screen UI, with the sun's
// shadows and two headlights. Run under xvfb-run (or with no display: SDL's off-screen
// driver) on Mesa's software renderer; draw calls per frame are reported as counters.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace gh {
namespace {

// Angles are in degrees. The calls multiply on the right, so a vertex is scaled first, then turned
// about z, x and y in that order, and moved last. The move ends up in column 3 untouched by the
// turns and the scale, and Part reads it back from there.
glm::mat4 At(glm::vec3 p, glm::vec3 euler = glm::vec3(0.f), glm::vec3 scale = glm::vec3(1.f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), p);
  m = glm::rotate(m, glm::radians(euler.y), {0, 1, 0});
  m = glm::rotate(m, glm::radians(euler.x), {1, 0, 0});
  m = glm::rotate(m, glm::radians(euler.z), {0, 0, 1});
  return glm::scale(m, scale);
}

// Hands out a new material on each call; parts share paint only when the same pointer is passed
// on, as MakeParts and Road do.
std::shared_ptr<Material> Paint(glm::vec4 c, float metallic, float gloss,
                                ShaderKind kind = ShaderKind::Standard) {
  auto m = std::make_shared<Material>(kind);
  m->SetColor("_Color", c);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// Handles to what the cars have in common. The struct itself lives only while the scene is being
// built; the renderers hold their own shared pointers, so the meshes and materials outlive it.
struct Parts {
  std::shared_ptr<Material> body, chrome, glass, tyre, lamp;
  std::shared_ptr<Mesh> wheel, rim, simpleBody, simpleCabin, simpleGlass, simpleWheel;
};

Parts MakeParts() {
  Parts p;
  p.body = Paint({0.8f, 0.1f, 0.1f, 1}, 0.7f, 0.9f);
  p.chrome = Paint({0.9f, 0.9f, 0.9f, 1}, 1.f, 1.f);
  p.glass = Paint({0.1f, 0.1f, 0.12f, 0.45f}, 0.f, 1.f, ShaderKind::Transparent);
  p.tyre = Paint({0.08f, 0.08f, 0.08f, 1}, 0.f, 0.3f);
  p.lamp = Paint({1, 1, 0.9f, 1}, 0.f, 1.f);
  p.lamp->SetColor("_EmissionColor", {1, 1, 0.8f, 1});
  p.wheel = std::make_shared<Mesh>(MeshBuilder::Torus(0.26f, 0.1f, 32, 12));
  // The turn is baked into the vertices because Part and DetailedCar set positions only. A quarter
  // turn about z lays what stood along y along x, the axle direction of a car whose length runs
  // along z. The rim and the simple wheel get the same turn.
  MeshBuilder::Transform(*p.wheel, At({}, {0, 0, 90}));
  const glm::vec2 rimProfile[] = {{0.22f, -0.08f}, {0.22f, 0.06f}, {0.12f, 0.09f}, {0.05f, 0.1f}};
  p.rim = std::make_shared<Mesh>(MeshBuilder::Lathe(rimProfile, 24));
  MeshBuilder::Transform(*p.rim, At({}, {0, 0, 90}));
  p.simpleBody = std::make_shared<Mesh>(MeshBuilder::RoundedBox({1.8f, 0.7f, 4.2f}, 0.15f, 2));
  p.simpleCabin = std::make_shared<Mesh>(MeshBuilder::RoundedBox({1.6f, 0.55f, 2.0f}, 0.12f, 2));
  // Slightly wider than the cabin (1.62 against 1.6) but lower and shorter, so the glass stands
  // 0.01 proud at each side and stays hidden inside the cabin at the front, rear and top.
  p.simpleGlass = std::make_shared<Mesh>(MeshBuilder::Box({1.62f, 0.4f, 1.9f}));
  p.simpleWheel = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.32f, 0.22f, 16));
  MeshBuilder::Transform(*p.simpleWheel, At({}, {0, 0, 90}));
  return p;
}

// Adds a child object with one renderer. Only the translation of local is used: a rotation or
// scale in it would be dropped without notice, so bake those into the mesh with
// MeshBuilder::Transform. Material i in the list paints submesh i.
void Part(Scene& s, Object& parent, const char* name, std::shared_ptr<Mesh> mesh,
          std::vector<std::shared_ptr<Material>> materials, glm::mat4 local = glm::mat4(1.f)) {
  auto& o = s.CreateObject(name, &parent);
  o.GetTransform().SetLocalPosition(glm::vec3(local[3]));
  auto& r = o.AddComponent<MeshRenderer>(std::move(mesh));
  r.SetSharedMaterials(std::move(materials));
}

// The player's car: an extruded side profile body, cabin, glass, bumpers, lamps, mirrors,
// spoiler and four wheels with rims, about 30 renderers.
void DetailedCar(Scene& s, const Parts& p, glm::vec3 at) {
  auto& car = s.CreateObject("PlayerCar");
  car.GetTransform().SetPosition(at);
  const std::vector<glm::vec2> side = {{-2.2f, 0.25f}, {2.2f, 0.25f}, {2.25f, 0.6f}, {1.6f, 0.8f},
                                       {0.6f, 0.85f},  {-1.6f, 0.9f}, {-2.2f, 0.8f}};
  // Profile points are (z, y) and the extrusion runs across the car along x, so the body is 4.45
  // long at its widest point, 1.8 wide, and faces +z.
  auto body = std::make_shared<Mesh>(MeshBuilder::Extrude(side, 1.8f, Axis::X));
  Part(s, car, "Body", body, {p.body});
  const std::vector<glm::vec2> roof = {{-1.5f, 0.85f}, {0.7f, 0.85f}, {0.1f, 1.3f}, {-1.2f, 1.32f}};
  MeshBuilder cabin;
  cabin.Add(MeshBuilder::Extrude(roof, 1.5f, Axis::X), glm::mat4(1.f), 0);
  // The glass is the same roof outline as submesh 1, extruded 0.06 wider and shrunk to 97% in
  // height and length. It shows 0.03 beyond the cabin at each side, while its top sinks below the
  // roof: 1.32 * 0.97 + 0.01 = 1.29. The submesh numbers 0 and 1 must match the order {p.body,
  // p.glass} below.
  cabin.Add(MeshBuilder::Extrude(roof, 1.56f, Axis::X), At({0, 0.01f, 0}, {}, {1, 0.97f, 0.97f}),
            1);
  Part(s, car, "Cabin", std::make_shared<Mesh>(cabin.Build("Cabin")), {p.body, p.glass});
  // Both ends get the same bumper and the same glowing lamps, so the rear lamps look like the
  // front ones. The bumper and lamp meshes are built anew for each part, unlike the wheels, which
  // share p.wheel and p.rim.
  for (float z : {-2.25f, 2.25f}) {
    Part(s, car, "Bumper",
         std::make_shared<Mesh>(MeshBuilder::RoundedBox({1.85f, 0.25f, 0.2f}, 0.08f, 2)),
         {p.chrome}, At({0, 0.3f, z}));
    for (float x : {-0.65f, 0.65f})
      Part(s, car, "Lamp",
           std::make_shared<Mesh>(MeshBuilder::RoundedBox({0.35f, 0.15f, 0.08f}, 0.04f, 2)),
           {p.lamp}, At({x, 0.6f, z}));
  }
  for (float x : {-0.95f, 0.95f})
    Part(s, car, "Mirror",
         std::make_shared<Mesh>(MeshBuilder::RoundedBox({0.12f, 0.1f, 0.2f}, 0.03f, 2)), {p.body},
         At({x, 0.95f, 0.6f}));
  Part(s, car, "Spoiler",
       std::make_shared<Mesh>(MeshBuilder::RoundedBox({1.6f, 0.05f, 0.3f}, 0.02f, 2)), {p.body},
       At({0, 1.05f, -2.0f}));
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.4f, 1.4f}) {
      auto& wheel = s.CreateObject("Wheel", &car);
      // 0.36 is the tyre's ring radius 0.26 plus its tube radius 0.1, so the tyre just touches the
      // road at y = 0. Change the torus and this height must follow.
      wheel.GetTransform().SetLocalPosition({x, 0.36f, z});
      wheel.AddComponent<MeshRenderer>(p.wheel, p.tyre);
      // Parented to the wheel rather than the car, so the default local matrix puts it at the hub.
      Part(s, wheel, "Rim", p.rim, {p.chrome});
      Part(s, wheel, "Brake", std::make_shared<Mesh>(MeshBuilder::Cylinder(0.15f, 0.03f, 20)),
           {p.chrome});
    }
}

// A traffic car: body, cabin, glass and four wheels sharing meshes; its paint is its own.
void TrafficCar(Scene& s, const Parts& p, glm::vec3 at, glm::vec4 colour) {
  auto& car = s.CreateObject("TrafficCar");
  car.GetTransform().SetPosition(at);
  // Cloned because p.body is shared: setting the colour on it directly would repaint the player's
  // car and leave the traffic in whichever colour came last. The clone keeps the metallic and
  // gloss values, and the body and cabin of this car share it.
  auto paint = p.body->Clone();
  paint->SetColor("_Color", colour);
  Part(s, car, "Body", p.simpleBody, {paint}, At({0, 0.6f, 0}));
  // The body spans y 0.25 to 0.95 and the cabin 0.925 to 1.475; the small overlap leaves no gap
  // between them.
  Part(s, car, "Cabin", p.simpleCabin, {paint}, At({0, 1.2f, -0.3f}));
  Part(s, car, "Glass", p.simpleGlass, {p.glass}, At({0, 1.22f, -0.3f}));
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.3f, 1.3f}) Part(s, car, "Wheel", p.simpleWheel, {p.tyre}, At({x, 0.32f, z}));
}

void Road(Scene& s) {
  auto asphalt = Paint({0.18f, 0.18f, 0.2f, 1}, 0.f, 0.2f);
  auto paint = Paint({0.95f, 0.95f, 0.95f, 1}, 0.f, 0.3f);
  auto barrier = Paint({0.7f, 0.7f, 0.72f, 1}, 0.6f, 0.6f);
  auto grass = Paint({0.25f, 0.45f, 0.2f, 1}, 0.f, 0.1f);
  auto& road = s.CreateObject("Road");
  road.AddComponent<MeshRenderer>(
          std::make_shared<Mesh>(MeshBuilder::Plane({14, 600}, {1, 60}, {1, 60})),
          asphalt)
      .SetShadowCasting(ShadowCasting::Off);  // flat ground casts nothing anyone sees
  auto& ground = s.CreateObject("Ground");
  // The flat layers are kept at different heights: grass at -0.02, asphalt at 0, markings at 0.01.
  // At equal heights they would compete for the same depth and flicker.
  ground.GetTransform().SetPosition({0, -0.02f, 0});
  ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({600, 600})), grass)
      .SetShadowCasting(ShadowCasting::Off);
  MeshBuilder marks;
  // Dashes 3 long every 6 units, from z = -300 to 294, at x = ±2.33, which splits the 14-wide road
  // into three lanes. All 200 planes are merged into one mesh, so the markings cost one renderer.
  for (int i = 0; i < 100; ++i)
    for (float x : {-2.33f, 2.33f})
      marks.Add(MeshBuilder::Plane({0.15f, 3.f}), At({x, 0.01f, -300.f + i * 6.f}));
  auto& lines = s.CreateObject("Lines");
  lines.AddComponent<MeshRenderer>(std::make_shared<Mesh>(marks.Build("Lines")), paint)
      .SetShadowCasting(ShadowCasting::Off);
  const std::vector<glm::vec2> rail = {{-0.1f, 0}, {0.1f, 0}, {0.15f, 0.6f}, {-0.15f, 0.6f}};
  // Here the extrusion runs along z, so the profile points are (x, y). Both barriers share the
  // mesh; with its centre at 7.2 and its top 0.15 to each side, the rail's inner edge is at 7.05,
  // just off the asphalt that ends at 7.
  auto railMesh = std::make_shared<Mesh>(MeshBuilder::Extrude(rail, 600.f, Axis::Z));
  for (float x : {-7.2f, 7.2f}) {
    auto& b = s.CreateObject("Barrier");
    b.GetTransform().SetPosition({x, 0, 0});
    b.AddComponent<MeshRenderer>(railMesh, barrier);
  }
  auto pole = std::make_shared<Mesh>(MeshBuilder::Cylinder(0.08f, 6.f, 12));
  for (int i = 0; i < 40; ++i) {
    auto& lamp = s.CreateObject("Lamp Post");
    // Sides alternate: post 0 stands left at z = -200, post 1 right at -188, the last at 268. The
    // pole is 6 high and centred on its position, hence y = 3. The posts carry no Light component,
    // so they add geometry and shadows but no lighting cost.
    lamp.GetTransform().SetPosition({i % 2 ? 7.6f : -7.6f, 3.f, -200.f + i * 12.f});
    lamp.AddComponent<MeshRenderer>(pole, barrier);
  }
}

// A driving screen's UI over the whole window: top bar, speed and score texts, a minimap
// panel and a row of control buttons.
void FullScreenUi(Scene& s) {
  // Nothing changes these texts and panels afterwards, so the timed frames all draw the same
  // interface.
  auto& canvas = UIFactory::CreateCanvas(s, "HUD");
  auto& top = UIFactory::CreatePanel(s, "TopBar", &canvas, {0, 0, 0, 0.5f});
  top.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0, 0}, {1920, 120});
  for (int i = 0; i < 4; ++i) {
    auto& t = UIFactory::CreateText(s, "Stat", &top, "SCORE 12345", 40);
    // Offsets are 60, 520, 980 and 1440 from the bar's left edge; a step of 460 leaves 40 between
    // texts 420 wide.
    t.GetComponent<RectTransform>()->Place({0.f, 0.5f}, {60.f + i * 460.f, 0}, {420, 80});
  }
  auto& speed = UIFactory::CreateText(s, "Speed", &canvas, "187 km/h", 96);
  speed.GetComponent<RectTransform>()->Place({1.f, 0.f}, {-80, 80}, {520, 140});
  auto& map = UIFactory::CreatePanel(s, "Minimap", &canvas, {0.1f, 0.1f, 0.1f, 0.6f});
  map.GetComponent<RectTransform>()->Place({0.f, 0.f}, {40, 40}, {360, 360});
  for (int i = 0; i < 6; ++i) {
    auto& b = UIFactory::CreateButton(s, "Button", &canvas, i % 2 ? "NITRO" : "BRAKE", 36);
    // Six buttons at -500 to 500 in steps of 200, symmetric about the bottom centre with gaps of
    // 20.
    b.GetComponent<RectTransform>()->Place({0.5f, 0.f}, {-500.f + i * 200.f, 60.f}, {180, 180});
  }
  auto& banner = UIFactory::CreateText(s, "Banner", &canvas, "Near miss! +250  Combo x3", 64);
  banner.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 200}, {1400, 120});
  banner.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
}

// The garage: the detailed car close up on a glossy floor before a wall, under the sun
// and three studio lamps, with the garage's buttons and texts. A stand-in made of engine
// parts only: BM_GarageFrameGl (bench/garage) draws the game's real lobby.
void Garage(Scene& s, const Parts& parts) {
  auto& cam = s.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({3.4f, 1.5f, -4.2f});
  cam.GetTransform().LookAt({0, 0.6f, 0});
  cam.AddComponent<Camera>().SetFarClip(80.f);
  auto& sun = s.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({55, 40, 0});
  sun.AddComponent<Light>(LightType::Directional);
  // Each lamp is under 5.5 units from the car at the origin, well inside its range of 12, so all
  // three light the car on top of the sun.
  for (glm::vec3 at : {glm::vec3(-3, 3, -3), glm::vec3(3, 3, 2), glm::vec3(0, 3.5f, 4)}) {
    auto& lamp = s.CreateObject("Studio Lamp");
    lamp.GetTransform().SetPosition(at);
    auto& l = lamp.AddComponent<Light>(LightType::Point);
    l.SetRange(12.f);
  }
  auto& floor = s.CreateObject("Floor");
  floor.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Plane({30, 30})),
                                   Paint({0.3f, 0.3f, 0.32f, 1}, 0.2f, 0.8f));
  auto& wall = s.CreateObject("Wall");
  wall.GetTransform().SetPosition({0, 4, 8});
  // The box is centred on its position, so at y = 4 a height of 8 stands exactly on the floor. At
  // z = 8 it closes the view behind the car, which the camera sees from negative z.
  wall.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({30, 8, 0.2f})),
                                  Paint({0.55f, 0.55f, 0.6f, 1}, 0.f, 0.3f));
  DetailedCar(s, parts, {0, 0, 0});
  auto& canvas = UIFactory::CreateCanvas(s, "Garage UI");
  auto& money = UIFactory::CreateText(s, "Money", &canvas, "$ 125 400", 48);
  money.GetComponent<RectTransform>()->Place({1.f, 1.f}, {-60, -60}, {420, 80});
  for (int i = 0; i < 5; ++i) {
    auto& b = UIFactory::CreateButton(s, "Button", &canvas, i % 2 ? "PAINT" : "UPGRADE", 32);
    b.GetComponent<RectTransform>()->Place({0.f, 0.f}, {60.f + i * 240.f, 60.f}, {220, 90});
  }
}

enum class Frame { Driving, Garage };

// Owns a window, an engine and one prepared scene, and leaves timing to its callers. When the
// window can't be opened the constructor returns before adding anything to the engine, so callers
// must check Ready() before drawing or reading statistics. Construction includes one finished
// warm-up frame, which keeps that work out of the measured loops.
class DrivingScene {
 public:
  // headless: no window, the null backend (what the automation driver and tests run).
  DrivingScene(bool withUi, int quality, bool headless = false, Frame frame = Frame::Driving)
      : headless_(headless) {
    // The final 0 means a value already in the environment wins. It has to be set before the
    // window opens, since the renderer reads it when it starts.
    setenv("LP_NUM_THREADS", "4", 0);  // the software renderer takes at most four cores
    Log::SetLevel(LogLevel::Warning);
    std::string error;
    if (!headless) {
      // With vsync on, frame times would be rounded up to the display's refresh interval.
      window_ = Window::Open(
          {.title = "bench", .size = {1280, 720}, .hidden = true, .vsync = false}, error);
      if (!window_) {
        error_ = error;
        return;
      }
    }
    // withUi and frame are captured by value because the engine keeps this builder beyond the
    // constructor's arguments.
    engine_.AddScene("Bench", [withUi, frame](Scene& s) {
      const Parts parts = MakeParts();
      // The garage takes neither withUi nor the fog settings below: it builds its own interface in
      // all cases.
      if (frame == Frame::Garage) {
        Garage(s, parts);
        return;
      }
      auto& cam = s.CreateObject("Main Camera");
      cam.SetTag("MainCamera");
      cam.GetTransform().SetPosition({0, 2.4f, -7});
      cam.GetTransform().LookAt({0, 1, 4});
      cam.AddComponent<Camera>().SetFarClip(400.f);
      auto& sun = s.CreateObject("Sun");
      sun.GetTransform().SetEulerAngles({45, 30, 0});
      sun.AddComponent<Light>(LightType::Directional);
      // Placed by hand just ahead of the player's car, whose nose is at z = 2.25, and pitched 8
      // degrees. They are not children of the car, so moving it means moving them too.
      for (float x : {-0.6f, 0.6f}) {
        auto& hl = s.CreateObject("Headlight");
        hl.GetTransform().SetPosition({x, 0.6f, 2.3f});
        hl.GetTransform().SetEulerAngles({8, 0, 0});
        auto& l = hl.AddComponent<Light>(LightType::Spot);
        l.SetRange(30.f);
        l.SetSpotAngle(50.f);
        l.SetIntensity(2.f);
      }
      Road(s);
      DetailedCar(s, parts, {0, 0, 0});
      const glm::vec4 colours[] = {{0.9f, 0.9f, 0.9f, 1},
                                   {0.1f, 0.2f, 0.7f, 1},
                                   {0.1f, 0.1f, 0.1f, 1},
                                   {0.8f, 0.7f, 0.1f, 1},
                                   {0.2f, 0.6f, 0.3f, 1}};
      for (int i = 0; i < 40; ++i) {
        // Cars stand in rows of three, each lane 4 units behind the one before. For i = 7: lane 7
        // % 3 - 1 = 0, row 7 / 3 = 2, so z = 10 + 28 + 4 = 42, painted with colour 2. The row
        // needs the integer division; the last car is at z = 192.
        const float lane = static_cast<float>(i % 3 - 1) * 4.6f;
        TrafficCar(s, parts, {lane, 0, 10.f + static_cast<float>(i / 3) * 14.f + (i % 3) * 4.f},
                   colours[i % 5]);
      }
      if (withUi) FullScreenUi(s);
      auto& settings = s.System<RenderSettings>();
      settings.SetFog(true);
      settings.SetFogMode(FogMode::Linear);
      settings.SetFogStartDistance(80.f);
      // Less than the camera's far clip of 400, so whatever the far plane cuts off has already
      // faded fully into the fog colour.
      settings.SetFogEndDistance(350.f);
      settings.SetFogColor({0.75f, 0.84f, 0.92f, 1});
    });
    engine_.Add<Input>();
    engine_.Add<TweenService>();
    engine_.Add<AlertDialog>();
    engine_.Add<UISystem>();
    engine_.Add<QualitySettings>();
    engine_.Add<Renderer>();
    engine_.LoadScene(0);
    engine_.Require<UISystem>().SetScreenSize({1280, 720});
    // Set before the first frame, so that work depending on the level falls into the warm-up
    // instead of the timed frames.
    engine_.Require<QualitySettings>().SetLevel(quality);
    if (headless) {
      device_ = "null backend";
      engine_.Frame(1.0 / 60.0);
      return;
    }
    auto backend = std::make_unique<GlRenderBackend>(*window_);
    device_ = backend->DeviceName();
    // A plain pointer taken before the move; the Renderer owns the backend from the next line on,
    // and gl_ is valid only while it keeps it. In a headless scene it stays null.
    gl_ = backend.get();
    engine_.Require<Renderer>().SetBackend(std::move(backend));
    engine_.Frame(1.0 / 60.0);  // first frame: uploads and the sky bake
    // Waits for the warm-up to be completed; otherwise the first timed frame would pay for it.
    glFinish();
  }

  bool Ready() const { return headless_ || window_ != nullptr; }
  const std::string& Error() const { return error_; }
  const std::string& Device() const { return device_; }
  void Frame() {
    engine_.Frame(1.0 / 60.0);
    if (!headless_) glFinish();  // count the software renderer's work, not just the submission
  }
  const RenderStats& Stats() const { return engine_.Find<Renderer>()->LastFrameStats(); }
  GlRenderBackend* Gl() const { return gl_; }
  // The yardstick: a frame that only clears the window (colour and depth) and waits for it.
  double ClearFrameMs(int frames) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1280, 720);
    // Drains whatever the previous frame left pending before the clock starts. Needs a real
    // window, so never call this on a headless scene, and frames must be above zero because it
    // divides the total.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      glClearColor(0.1f * static_cast<float>(i % 2), 0.2f, 0.3f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      window_->Present(-1, false);
      glFinish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           frames;
  }
  // Renders the scene once more into an image, so callers do it after their timed loops.
  void Shoot(const char* path) {
    WritePng(path, engine_.Require<Renderer>().RenderFrameToImage(1280, 720));
  }

 private:
  bool headless_ = false;
  std::unique_ptr<Window> window_;
  std::string error_;
  std::string device_;
  GlRenderBackend* gl_ = nullptr;
  // Declared after window_ so that it is destroyed first: the Renderer's backend was built on the
  // window and must go while the window still exists.
  Engine engine_;
};

// The library may call this several times while it searches for an iteration count, and each call
// builds a fresh scene. That happens outside the state loop, so it isn't timed.
void Run(benchmark::State& state, bool withUi, int quality) {
  DrivingScene scene(withUi, quality);
  if (!scene.Ready()) {
    state.SkipWithError(("no GL display: " + scene.Error()).c_str());
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) scene.Frame();
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  // The yardstick of the same run, as BM_FrameProfile reports it.
  const double clearMs = scene.ClearFrameMs(30);
  state.counters["clear_ms"] = clearMs;
  // A frame of 24 ms on a machine that clears in 2 ms gives 12. The ratio compares better between
  // runs than the milliseconds, as a busy machine slows both.
  state.counters["x_clear"] = frameMs / clearMs;
  // GH_BENCH_SHOT=picture.png keeps a look at the scene.
  if (const char* shot = std::getenv("GH_BENCH_SHOT"); shot && withUi) scene.Shoot(shot);
  const RenderStats& s = scene.Stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
  state.counters["ui_quads"] = s.uiQuads;
  // kIsRate divides the count by the elapsed time, which is wall time here because the benchmarks
  // calling Run are registered with UseRealTime.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(scene.Device());
}

// Quality 3 ("High": 2048 shadow map) with the UI; without the UI; quality 0 (no shadows).
void BM_DrivingFrame1280x720(benchmark::State& state) {
  Run(state, true, 3);
}
void BM_DrivingFrameNoUi1280x720(benchmark::State& state) {
  Run(state, false, 3);
}
void BM_DrivingFrameLowQuality1280x720(benchmark::State& state) {
  Run(state, true, 0);
}

// Where the frame goes, per pass, for the driving and garage frames at a graphics level
// (arguments: 0 driving / 1 garage, level). Times are also given as multiples of a frame
// that only clears the window, measured in the same run, since the machine's load moves
// absolute times. *_ms: milliseconds per frame in the pass (with a glFinish after each
// pass); *_mpx: million samples the pass shaded; other_ms: what no pass holds (scene
// walk, batching outside passes, present).
void BM_FrameProfile(benchmark::State& state) {
  const Frame frame = state.range(0) == 0 ? Frame::Driving : Frame::Garage;
  const int level = static_cast<int>(state.range(1));
  DrivingScene scene(true, level, false, frame);
  if (!scene.Ready()) {
    state.SkipWithError(("no GL display: " + scene.Error()).c_str());
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) scene.Frame();
  // Taken before profiling is switched on, because the glFinish after each pass slows the frame
  // down. The clear yardstick is measured unprofiled for the same reason.
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  const double clearMs = scene.ClearFrameMs(30);
  GlRenderBackend& gl = *scene.Gl();
  constexpr int kProfiled = 20;
  gl.SetProfiling(true);
  scene.Frame();  // the software renderer builds its variants for counting samples first
  // Drops the costs of the frame above, so the sums cover exactly the kProfiled frames that
  // follow.
  gl.ResetPassCosts();
  const auto profiledStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kProfiled; ++i) scene.Frame();
  const double profiledMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - profiledStart)
          .count() /
      kProfiled;
  gl.SetProfiling(false);
  // Indexed by the backend's pass number, so the order must match its passes and there must be
  // kPassCount names; a new pass without a name here would read past the end.
  static const char* const kNames[] = {"shadow", "opaque", "sky", "transp", "particles", "ui"};
  double inPasses = 0.0;
  for (int p = 0; p < GlRenderBackend::kPassCount; ++p) {
    const GlRenderBackend::PassCost& c = gl.PassCosts()[static_cast<std::size_t>(p)];
    // The costs are sums over the 20 profiled frames. For example, 18,432,000 samples become
    // 0.9216 mpx a frame, which is each pixel of 1280x720 shaded once.
    const double ms = c.ms / kProfiled;
    inPasses += ms;
    state.counters[std::string(kNames[p]) + "_ms"] = ms;
    state.counters[std::string(kNames[p]) + "_mpx"] =
        static_cast<double>(c.samples) / kProfiled / 1e6;
  }
  // Subtracted from the profiled frame time, not from frame_ms: the pass times come from the
  // slower profiled loop, and mixing the two could even go negative.
  state.counters["other_ms"] = profiledMs - inPasses;
  state.counters["frame_ms"] = frameMs;
  state.counters["clear_ms"] = clearMs;
  state.counters["x_clear"] = frameMs / clearMs;
  const RenderStats& s = scene.Stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.SetLabel((frame == Frame::Driving ? "driving, level " : "garage, level ") +
                 std::to_string(level));
  if (const char* dir = std::getenv("GH_BENCH_SHOT_DIR")) {
    char path[512];
    // Frame kind and level are both in the name, so the twelve argument pairs write separate
    // pictures. A path longer than the buffer is cut off, not overrun.
    std::snprintf(path, sizeof path, "%s/%s_level%d.png", dir,
                  frame == Frame::Driving ? "driving" : "garage", level);
    scene.Shoot(path);
  }
}

// The same scene headless: the whole engine frame with the null backend, to show what the
// renderer leaves of a fast headless run (no views described, no UI laid out).
void BM_HeadlessFrame(benchmark::State& state) {
  // Needs no Ready() check, since a headless scene opens no window and is always ready. Frame()
  // skips glFinish here because there is no GL context.
  DrivingScene scene(true, 3, true);
  for (auto _ : state) scene.Frame();
}

// Two frames times six levels make twelve runs. Wall time is used because the software renderer
// works on threads of its own, whose effort the main thread's CPU time would miss.
BENCHMARK(BM_FrameProfile)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5)
    ->UseRealTime();
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrivingFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DrivingFrameNoUi1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DrivingFrameLowQuality1280x720)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
}  // namespace gh

// Stands outside the namespaces because it defines main, which must be global.
BENCHMARK_MAIN();
