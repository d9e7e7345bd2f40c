// A frame of the engine loop with 2,000 objects of 5 components each, and the costs of
// spawning and destroying objects.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

// The work load of both benchmarks: Update reads and writes the transform, so a frame pays for
// real component work, while FixedUpdate costs little more than the call. Spinners on one object
// add up, since each moves the same transform.
class Spinner : public gh::Component {
  GH_COMPONENT(Spinner)
 public:
  explicit Spinner(float speed) : speed_(speed) {}
  void Update() override {
    gh::Transform& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + glm::vec3(0.f, 0.f, speed_ * GetEngine().GetTime().DeltaTime()));
  }
  void FixedUpdate() override { ++steps_; }

 private:
  float speed_;
  int steps_ = 0;
};

// Component c gets speed c, so with five of them an object moves by (0+1+2+3+4) × DeltaTime, or 10
// × DeltaTime a frame. The one with speed 0 still writes the position.
void BuildObjects(gh::Scene& scene, int objects, int components) {
  for (int i = 0; i < objects; ++i) {
    gh::Object& o = scene.CreateObject("obj" + std::to_string(i));
    for (int c = 0; c < components; ++c) o.AddComponent<Spinner>(static_cast<float>(c));
  }
}

void BM_Frame2000Objects5Components(benchmark::State& state) {
  gh::Engine engine;
  engine.AddScene("Bench", [](gh::Scene& s) { BuildObjects(s, 2000, 5); });
  engine.LoadScene(0);
  // One frame runs untimed, so first-frame work stays out of the figures.
  engine.Frame(1.0 / 60.0);
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.counters["components"] = 10000;
}
BENCHMARK(BM_Frame2000Objects5Components)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndDestroy(benchmark::State& state) {
  gh::Engine engine;
  engine.AddScene("Bench", [](gh::Scene&) {});
  engine.LoadScene(0);
  auto car = std::make_shared<gh::Template>("Car", [](gh::Object& root) {
    for (int i = 0; i < 20; ++i) {
      gh::Object& part = root.GetScene().CreateObject("part", &root);
      part.AddComponent<Spinner>(1.f);
    }
  });
  for (auto _ : state) {
    gh::Object& o = engine.ActiveScene()->Instantiate(car);
    engine.ActiveScene()->Destroy(o);
    // Part of the timed cost: the frame lets the destroyed car go before the next one is spawned.
    engine.Frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_SpawnAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
