// Cost of the player cars' simulation: one fixed step (every controller's FixedUpdate and
// the physics step with their raycast wheels) and one whole 50 Hz frame, with 1, 10 and 60
// cars driving circles on open ground, headless. per_car is the time per car and step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/PlatformServices.h"
#include "platform/vehicle/VehicleController.h"

namespace {

using namespace gh;

constexpr float kSpacing = 60.f;

// The collider and the wheels are created first, so the root already has them below it when the
// Rigidbody and the controller are added.
void BuildCar(Scene& s, glm::vec3 at, int index) {
  Object& root = s.CreateObject("Car" + std::to_string(index));
  root.GetTransform().SetPosition(at);
  Object& body = s.CreateObject("Body", &root);
  body.GetTransform().SetLocalPosition({0.f, 0.7f, 0.f});
  body.AddComponent<BoxCollider>(glm::vec3(1.8f, 0.6f, 4.2f));
  // Offsets from the car's root, giving a track of 1.56 and a wheelbase of 2.65.
  const glm::vec3 places[4] = {
      {-0.78f, 0.45f, 1.35f}, {0.78f, 0.45f, 1.35f}, {-0.78f, 0.45f, -1.3f}, {0.78f, 0.45f, -1.3f}};
  for (const glm::vec3& p : places) {
    Object& w = s.CreateObject("Wheel", &root);
    w.GetTransform().SetLocalPosition(p);
    Object& model = s.CreateObject("WheelModel", &root);
    // The model is a child of the root, not of the wheel object, and starts 0.2 below it at y =
    // 0.25; wheelModel is the link between the two.
    model.GetTransform().SetLocalPosition(p - glm::vec3(0.f, 0.2f, 0.f));
    w.AddComponent<WheelCollider>().wheelModel.Reset(&model);
  }
  root.AddComponent<Rigidbody>(
      RigidbodySettings{.mass = 1350.f, .centerOfMass = glm::vec3(0.f, 0.35f, 0.f)});
  VehicleController& car = root.AddComponent<VehicleController>();
  car.SetExternallyControlled(true);
  // Set once and not refreshed by the benchmarks: constant throttle with constant steer is what
  // keeps a car on a circle.
  car.SetExternalInputs({.throttle = 0.5f, .steer = 0.35f});
  car.SetEngineRunning(true);
}

struct Track {
  explicit Track(int cars) {
    Log::SetLevel(LogLevel::Warning);
    engine.AddScene("Bench", [cars](Scene& s) {
      Object& ground = s.CreateObject("Ground");
      ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
      ground.AddComponent<BoxCollider>(glm::vec3(2000.f, 1.f, 2000.f));
      // Finds the smallest square grid that holds the cars: 10 cars give side 4 and 60 give side
      // 8. Car 9 of 10 then stands at column 1, row 2, which is x = 60, z = 120.
      int side = 1;
      while (side * side < cars) ++side;
      for (int i = 0; i < cars; ++i)
        BuildCar(s, {kSpacing * (i % side), 0.1f, kSpacing * (i / side)}, i);
    });
    // AddScene above has only stored the builder; the services must be in place before LoadScene
    // asks for the cars.
    AddPlatformServices(engine);
    engine.LoadScene(0);
    // 150 frames of 0.02 s are three simulated seconds, spent before the timed loops start.
    for (int i = 0; i < 150; ++i) engine.Frame(0.02);  // settled and under way
  }
  Engine engine;
};

void BM_FixedStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  Track track(cars);
  Scene& scene = *track.engine.ActiveScene();
  // Steps the scene directly, so the rest of Engine::Frame is left out of this figure.
  for (auto _ : state) scene.RunFixedStep(0.02f);
  state.counters["cars"] = cars;
  // Seconds of step per car: elapsed / (iterations * cars).
  state.counters["per_car"] = benchmark::Counter(
      cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Frame(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  Track track(cars);
  for (auto _ : state) track.engine.Frame(0.02);
  state.counters["cars"] = cars;
  // Here a whole frame is shared out among the cars: 10 cars at 1 ms a frame give 100 µs each.
  // Costs that do not depend on the number of cars make the figure fall as cars are added.
  state.counters["per_car"] = benchmark::Counter(
      cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FixedStep)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
