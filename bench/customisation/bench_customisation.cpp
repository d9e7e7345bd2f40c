// Cost of a car's looks: applying an appearance record (paint, finish, vinyl, glass, parts,
// offsets), rebuilding its four wheels for another tyre size (models built on load, the
// old ones released), and spawning a whole car that starts with its looks and interior.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/interiors/AttachAppearance.h"
#include "content/vinyls/VinylTextures.h"
#include "content/wheels/WheelAssets.h"
#include "customisation/VehicleLink.h"
#include "customisation/VehicleWheels.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunMode.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/PlatformServices.h"

namespace {

using namespace gh;

std::shared_ptr<Template> BenchCar() {
  static auto box = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
  return std::make_shared<Template>("Bench Car", [](Object& root) {
    Scene& s = root.GetScene();
    // Makes a child with one box renderer and a separate Material in each slot, so a change to one
    // slot's material can't show up on another part.
    auto part = [&](const char* name, Object& parent, int slots) -> Object& {
      Object& o = s.CreateObject(name, &parent);
      auto& r = o.AddComponent<MeshRenderer>(box);
      for (int i = 0; i < slots; ++i) r.SetSharedMaterial(i, std::make_shared<Material>());
      return o;
    };
    AppearanceParts p;
    Object& exterior = s.CreateObject("Exterior", &root);
    p.exterior.Reset(&exterior);
    p.CarColor1.Reset(part("Body", exterior, 3).GetComponent<MeshRenderer>());
    p.CarColor2.Reset(part("Roof", exterior, 1).GetComponent<MeshRenderer>());
    p.WindowGlass.Reset(part("Windows", exterior, 1).GetComponent<MeshRenderer>());
    p.LightGlass.Reset(part("Lamps", exterior, 1).GetComponent<MeshRenderer>());
    p.OwnSpoiler.Reset(&part("OwnSpoiler", exterior, 1));
    for (int i = 0; i < 3; ++i) {
      Object& spoiler = s.CreateObject("Spoiler", &exterior);
      part("Mesh", spoiler, 3);
      p.Spoilers.emplace_back(&spoiler);
      Object& scoop = s.CreateObject("Scoop", &exterior);
      part("Mesh", scoop, 1);
      p.Scoops.emplace_back(&scoop);
    }
    Object& models = s.CreateObject("WheelModels", &root);
    // Order matters: the first two entries, at z = 1.3, become the front wheels and the last two
    // the rear ones through the i < 2 test below.
    const glm::vec3 at[4] = {
        {-0.8f, 0.4f, 1.3f}, {0.8f, 0.4f, 1.3f}, {-0.8f, 0.4f, -1.3f}, {0.8f, 0.4f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      Object& collider = s.CreateObject("Wheel", &root);
      collider.GetTransform().SetLocalPosition(at[i]);
      // The model hangs under WheelModels, not under its collider, so the wheelModel handle set
      // below is what ties the two together.
      Object& model = s.CreateObject("Model", &models);
      part("Mesh", model, 1);
      collider.AddComponent<WheelCollider>().wheelModel.Reset(&model);
      (i < 2 ? p.FrontWheelColliders : p.RearWheelColliders).emplace_back(&collider);
    }
    p.startRecord.carTexture1 = 5;
    p.startRecord.carBody1Color = 4;
    p.startRecord.carBody1MaterialType = 1;
    p.startRecord.spoiler = 3;
    p.startRecord.scoop = 1;
    p.startRecord.offsetFront = 0.05f;
    p.interiorCategory = VehicleCategory::Sport;
    // Comes last because p is a local of this builder: the handles and the start record have to be
    // filled in before it is handed over.
    AttachAppearance(root, p);
  });
}

// The engine a benchmark runs in. As a member, engine is constructed before the constructor body
// runs; the body then adds stores, services and asset loaders before it loads the scene, so they
// are in place when the first car spawns.
struct BenchWorld {
  BenchWorld() {
    Log::SetLevel(LogLevel::Error);
    engine.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
    engine.Set(std::make_unique<SecureFilePrefs>(SecureFilePrefs::Options{}));
    AddPlatformServices(engine);
    engine.Add<RunMode>();
    engine.Add<WheelCatalogueCache>();
    VehicleLink::Register(engine);
    WheelAssets::Register(engine.GetResources());
    VinylTextures::Register(engine.GetResources());
    // The scene is empty, so the frames measured here carry no objects but the bench car's own.
    engine.AddScene("Garage", [](Scene&) {});
    engine.LoadScene(0);
  }
  // The frame lets the new car start before the caller uses it. The scene owns the car; the
  // reference is good only until the car is destroyed. Building the template is part of each call,
  // and so of the time when this runs inside a timed loop.
  Object& SpawnAndStart() {
    Object& car = engine.ActiveScene()->Instantiate(BenchCar());
    engine.Frame(1.0 / 60.0);
    return car;
  }
  Engine engine;
};

// Spawning stays outside the timing, and each iteration applies the same unchanged record to the
// same car.
void BM_ApplyRecord(benchmark::State& state) {
  BenchWorld world;
  auto& edits = *world.SpawnAndStart().GetComponent<CarEdits>();
  for (auto _ : state) edits.Apply();
  world.engine.Frame(1.0 / 60.0);  // the smoke routines the applies started
}
BENCHMARK(BM_ApplyRecord);

void BM_WheelRebuildForAnotherSize(benchmark::State& state) {
  BenchWorld world;
  auto& wheels = *world.SpawnAndStart().GetComponent<VehicleWheelManager>();
  int size = 0;
  for (auto _ : state) {
    // Sizes run 1, 2, 3, 0, 1 and so on, so no iteration asks for the size the one before it set.
    wheels.SetSize(size = (size + 1) % 4);
    world.engine.Frame(1.0 / 60.0);  // the old wheels go at the end of the frame
  }
  // Read after the last frame has released the old wheels; a count that grows with the number of
  // iterations means that models are being kept.
  state.counters["loaded_assets"] = static_cast<double>(world.engine.GetResources().LoadedCount());
}
BENCHMARK(BM_WheelRebuildForAnotherSize);

// An iteration is a car's whole life: template, spawn, first frame, destruction and a second
// frame. The time therefore includes two engine frames, and the cars don't pile up in the scene
// from one iteration to the next.
void BM_SpawnCarWithLooks(benchmark::State& state) {
  BenchWorld world;
  for (auto _ : state) {
    Object& car = world.SpawnAndStart();
    world.engine.ActiveScene()->Destroy(car);
    world.engine.Frame(1.0 / 60.0);
  }
  state.counters["loaded_assets"] = static_cast<double>(world.engine.GetResources().LoadedCount());
}
BENCHMARK(BM_SpawnCarWithLooks);

}  // namespace

BENCHMARK_MAIN();
