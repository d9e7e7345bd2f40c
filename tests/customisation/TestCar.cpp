/*
 * Builds the test car from code and gives the appearance tests their engine. TestCarTemplate wraps
 * Build, which creates the child objects according to the options, collects references to them in
 * an AppearanceParts and hands that to AttachAppearance as its last step. The fixture sets up
 * services, assets and two empty scenes in its constructor; tests then enter a scene, spawn a car
 * and step frames by hand. Nothing advances between those steps, so a spawned car needs a frame
 * before its components have started.
 */
#include "TestCar.h"

#include <filesystem>

#include "content/vinyls/VinylTextures.h"
#include "content/wheels/WheelAssets.h"
#include "customisation/CarLookController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

#include "platform/vehicle/VehicleController.h"

namespace gh::testing {

namespace {

// One mesh serves the renderers of all test cars. It is created on first use and lives until the
// program ends, so it must not be modified.
std::shared_ptr<Mesh> SharedBox() {
  static auto box = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  return box;
}

// Makes a new material on each call, so a change to one slot cannot show up in another. The
// colour, metallic and glossiness values are starting marks that tests compare against.
std::shared_ptr<Material> TemplateMaterial(const std::string& name,
                                           ShaderKind shader = ShaderKind::Standard) {
  auto m = std::make_shared<Material>(shader, name);
  m->SetColor("_Color", {0.2f, 0.4f, 0.6f, 1.f});
  m->SetFloat("_Metallic", kTemplateMetallic);
  m->SetFloat("_Glossiness", kTemplateGlossiness);
  return m;
}

// An object with a renderer of `slots` materials named "<name> n".
Object& Part(Object& parent, const std::string& name, int slots,
             ShaderKind shader = ShaderKind::Standard) {
  Object& o = parent.GetScene().CreateObject(name, &parent);
  auto& r = o.AddComponent<MeshRenderer>(SharedBox());
  // Slots are named by index, such as "Body 0" and "Body 1".
  for (int i = 0; i < slots; ++i)
    r.SetSharedMaterial(i, TemplateMaterial(name + " " + std::to_string(i), shader));
  return o;
}

Object& Empty(Object& parent, const std::string& name) {
  return parent.GetScene().CreateObject(name, &parent);
}

Ref<MeshRenderer> RendererOf(Object& o) {
  return Ref<MeshRenderer>(o.GetComponent<MeshRenderer>());
}

// A wheel collider with its own wheel model (a wheel mesh one level down).
Object& Wheel(Object& car, Object& models, const std::string& name, glm::vec3 at) {
  // The collider sits under the car and its model under a separate parent, 0.2 lower: a collider
  // at height 0.4 has its model at 0.2. The collider is returned so that Build can list it as
  // front or rear.
  Object& collider = Empty(car, name);
  collider.GetTransform().SetLocalPosition(at);
  auto& wheel = collider.AddComponent<WheelCollider>();
  Object& model = Empty(models, name + "_Model");
  model.GetTransform().SetLocalPosition(at - glm::vec3(0, 0.2f, 0));
  Part(model, name + "_Mesh", 1);
  wheel.wheelModel.Reset(&model);
  return collider;
}

void Build(Object& root, const TestCarOptions& o) {
  if (o.controller) {
    root.AddComponent<Rigidbody>();
    root.AddComponent<VehicleController>();
  }
  AppearanceParts parts;
  parts.startRecord = o.startRecord;
  parts.Steering_Helper = 0.65f;
  Object& exterior = Empty(root, "Exterior");
  // Three slots, of which zone one uses the middle one. Slots 0 and 2 do not belong to the zone,
  // so an index mistake changes a different material.
  Object& body = Part(exterior, "Body", 3);
  // The texture's name lets a test tell whether a pick replaced it.
  auto vinyl = std::make_shared<Texture>(Image(4, 4, {9, 9, 9, 255}), "template vinyl");
  body.GetComponent<MeshRenderer>()->SharedMaterial(1)->SetTexture("_MainTex", vinyl);
  parts.CarColor1 = RendererOf(body);
  parts.CarColor1_Index = 1;
  if (o.secondZone) {
    // The roof is a child of the body, so code that walks the body's children for zone one also
    // meets zone two.
    Object& roof = Part(body, "Roof", 1);
    Part(Empty(roof, "Rack"), "RackBar", 1);  // renderers several levels down
    parts.CarColor2 = RendererOf(roof);
    parts.CarColor2_Index = 0;
    parts.MainTexture_Name2 = "5";
  }
  if (o.glass) {
    parts.WindowGlass = RendererOf(Part(exterior, "Windows", 1, ShaderKind::Transparent));
    // Two slots with the glass in slot 1, so the index matters here as well.
    parts.LightGlass = RendererOf(Part(exterior, "Lamps", 2, ShaderKind::Transparent));
    parts.Light_Index = 1;
  }
  // Stands outside the add-on option, so a car without add-ons still has its own spoiler.
  parts.OwnSpoiler.Reset(&Part(exterior, "OwnSpoiler", 1));
  if (o.addOns) {
    for (int i = 0; i < 3; ++i) {
      Object& spoiler = Empty(exterior, "Spoiler_" + std::to_string(i));
      // Spoilers 0, 1 and 2 get 3, 2 and 1 materials, with the renderer one level below the listed
      // object.
      Part(spoiler, "Spoiler_" + std::to_string(i) + "_Mesh", 3 - i);
      parts.Spoilers.emplace_back(&spoiler);
    }
    // Scoop 0 has two halves with renderers two levels down, while the other scoops have one mesh
    // a level down. This covers both layouts.
    Object& scoop0 = Empty(exterior, "Scoop_0");
    for (const char* half : {"Left", "Right"})
      Part(Empty(scoop0, half), std::string("Scoop_0_") + half, 1);
    parts.Scoops.emplace_back(&scoop0);
    for (int i = 1; i < 3; ++i) {
      Object& scoop = Empty(exterior, "Scoop_" + std::to_string(i));
      Part(scoop, "Scoop_" + std::to_string(i) + "_Mesh", 1);
      parts.Scoops.emplace_back(&scoop);
    }
    // The template shows scoop 1 only.
    scoop0.SetActive(false);
    parts.Scoops[2]->SetActive(false);
  }
  Object& models = Empty(root, "WheelModels");
  const float z = 1.3f;
  // A braced list is evaluated from left to right, so the wheels are created in the order front
  // left, front right, rear left, rear right.
  parts.FrontWheelColliders = {&Wheel(root, models, "WheelFL", {-kHalfTrack, 0.4f, z}),
                               &Wheel(root, models, "WheelFR", {kHalfTrack, 0.4f, z})};
  parts.RearWheelColliders = {&Wheel(root, models, "WheelRL", {-kHalfTrack, 0.4f, -z}),
                              &Wheel(root, models, "WheelRR", {kHalfTrack, 0.4f, -z})};
  // The middle wheels exist on the car but are not entered in the front or rear list.
  if (o.sixWheels) {
    Wheel(root, models, "WheelML", {-kHalfTrack, 0.4f, 0.f});
    Wheel(root, models, "WheelMR", {kHalfTrack, 0.4f, 0.f});
  }
  // Equal to the wheels' distance from the centre line, so an offset of 0 leaves them at 0.8 and
  // 0.05 gives 0.85.
  parts.Default_Front_Offset = kHalfTrack;
  parts.Default_Rear_Offset = kHalfTrack;
  parts.MainTexture_Name = "2";

  Object& deployer = Empty(root, "SpoilerDeployer");
  auto clip = std::make_shared<AnimationClip>("Spoiler_Open");
  // Raises the object by 0.1 over half a second.
  clip->Track("").position = {{0.f, {0, 0, 0}}, {0.5f, {0, 0.1f, 0}}};
  deployer.AddComponent<Animator>().AddClip(clip);
  auto sound = std::make_shared<AudioClip>("deploy", 1, std::vector<float>(4410, 0.1f));
  deployer.AddComponent<AudioSource>(AudioSourceSettings{.clip = sound});
  parts.SpoilerAnimator.Reset(&deployer);
  parts.Spoiler_AnimationName = "Spoiler_Open";
  parts.GearText.Reset(&Empty(root, "GearLabel").AddComponent<Text>());

  parts.wheelsScale = glm::vec3(0.7f);
  parts.exterior.Reset(&exterior);
  parts.items = {&Part(root, "Driver", 1)};
  if (o.interior) parts.interiorCategory = VehicleCategory::Sedan;
  // Comes last because it needs the finished parts and the children they refer to.
  AttachAppearance(root, parts);
}

}  // namespace

std::shared_ptr<Template> TestCarTemplate(const std::string& name, TestCarOptions options) {
  // The options are captured by value, so the template can outlive the caller's copy.
  return std::make_shared<Template>(name, [options](Object& root) { Build(root, options); });
}

AppearanceTest::AppearanceTest(bool recordingLink) {
  Log::SetEcho(false);
  // The log is shared by the whole program. Remembering the next line number keeps lines of
  // earlier tests out of LoggedSinceStart.
  logMark = Log::NextLineNumber();
  gh::test::AddHeadlessGameServices(engine);
  // Set after the general services, so that it takes the place of the default link. Without it
  // `link` stays null and must not be used.
  if (recordingLink)
    link = static_cast<RecordingVehicleLink*>(
        &engine.Set<VehicleLink>(std::make_unique<RecordingVehicleLink>(engine)));
  WheelAssets::Register(engine.GetResources());
  VinylTextures::Register(engine.GetResources());
  engine.AddScene("Garage", [](Scene&) {});
  engine.AddScene("Lobby", [](Scene&) {});
}

AppearanceTest::~AppearanceTest() {
  // The echo setting is global, so it is switched back on for whatever runs after this test.
  Log::SetEcho(true);
}

void AppearanceTest::Enter(const std::string& scene) {
  engine.LoadScene(scene);
  engine.Frame(1.0 / 60.0);
}

Object& AppearanceTest::Spawn(const std::string& name, TestCarOptions options) {
  // Falls back to the garage only when no scene is active; a test that has entered the lobby gets
  // its car there.
  if (!engine.ActiveScene()) Enter("Garage");
  return engine.ActiveScene()->Instantiate(TestCarTemplate(name, options));
}

Object& AppearanceTest::SpawnAndStart(const std::string& name, TestCarOptions options) {
  Object& car = Spawn(name, options);
  Frames(1);
  return car;
}

void AppearanceTest::Frames(int count) {
  for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60.0);
}

void AppearanceTest::Seconds(float seconds) {
  // Adding a half rounds to the nearest frame, so 1.1 s gives 66 frames even if the product lands
  // just below 66.
  Frames(static_cast<int>(seconds * 60.f + 0.5f));
}

PlainPrefs& AppearanceTest::Plain() {
  return *engine.Find<PlainPrefs>();
}
SecureFilePrefs& AppearanceTest::Secure() {
  return *engine.Find<SecureFilePrefs>();
}

std::size_t AppearanceTest::LoggedSinceStart(LogLevel level) const {
  std::size_t n = 0;
  for (const Log::Line& line : Log::Since(logMark))
    if (line.level >= level) ++n;
  return n;
}

Object* AppearanceTest::Child(Object& car, const std::string& path) {
  // The path is relative to the car's root. A path without a match gives null, which callers have
  // to check or rule out.
  Transform* t = car.GetTransform().Find(path);
  return t ? &t->GetObject() : nullptr;
}

Material* AppearanceTest::Slot(Object& car, const std::string& path, std::size_t slot) {
  Object* o = Child(car, path);
  auto* r = o ? o->GetComponent<MeshRenderer>() : nullptr;
  // Null when the object or its renderer is missing. The raw pointer does not keep the material
  // alive, so fetch it again after a pick that may have replaced the slot.
  return r ? r->SharedMaterial(slot).get() : nullptr;
}

}  // namespace gh::testing
