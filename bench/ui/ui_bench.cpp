// Costs of the user interface per frame: the draw list of a lobby-sized tree, one
// pointer hit test, a whole frame with the mouse hovering, and tween updates.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace gh {
namespace {

// `screens` screens of 25 buttons (an image and a label each), one screen shown.
void BuildLobby(Engine& engine, int screens) {
  // The services go in before the scene is registered and loaded, so they are already in the
  // engine when the canvas is built.
  engine.Add<Input>();
  engine.Add<TweenService>();
  engine.Add<AlertDialog>();
  engine.Add<UISystem>();
  engine.AddScene("Bench", [screens](Scene& s) {
    Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
    for (int i = 0; i < screens; ++i) {
      Object& layer = UIFactory::CreateLayer(s, "Screen" + std::to_string(i), &canvas);
      // Screen 0 alone is active, so a larger `screens` grows the hidden part of the tree: with 10
      // there are 250 buttons, 25 of them under the active layer.
      layer.SetActive(i == 0);
      for (int b = 0; b < 25; ++b) {
        Object& button = UIFactory::CreateButton(s, "Button" + std::to_string(b), &layer, "label");
        // Integer division makes a 5 by 5 grid centred on zero; button 7 is column 2, row 1, which
        // gives (0, -100).
        button.GetComponent<RectTransform>()->anchoredPosition = {(b % 5) * 340.f - 680.f,
                                                                  (b / 5) * 100.f - 200.f};
      }
    }
  });
  engine.LoadScene(0);
  // One untimed frame, so first-frame work stays out of the measured loops.
  engine.Frame(1.0 / 60.0);
}

void BM_CollectDrawList(benchmark::State& state) {
  Engine engine;
  BuildLobby(engine, static_cast<int>(state.range(0)));
  UISystem& ui = engine.Require<UISystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui.CollectDrawList());
  // Counted from one more list, built after the timed loop has ended.
  state.counters["items"] = static_cast<double>(ui.CollectDrawList().size());
}
BENCHMARK(BM_CollectDrawList)->Arg(1)->Arg(10);

void BM_Raycast(benchmark::State& state) {
  Engine engine;
  BuildLobby(engine, 10);
  UISystem& ui = engine.Require<UISystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast({960.f, 540.f}));
}
BENCHMARK(BM_Raycast);

void BM_FrameWithHoveringMouse(benchmark::State& state) {
  Engine engine;
  BuildLobby(engine, 10);
  Input& input = engine.Require<Input>();
  float x = 0.f;
  for (auto _ : state) {
    // Sweeps in steps of 7 up to 1904, the first value above 1900, then starts again at 0, so the
    // pointer keeps moving on and off buttons.
    x = x > 1900.f ? 0.f : x + 7.f;
    input.FeedMouseMove({x, 540.f});
    engine.Frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_FrameWithHoveringMouse);

void BM_TweenUpdate(benchmark::State& state) {
  Engine engine;
  BuildLobby(engine, 1);
  TweenService& tweens = engine.Require<TweenService>();
  Scene& scene = *engine.ActiveScene();
  std::vector<Object*> targets;
  // Targets are found by the name prefix that BuildLobby gives its buttons. At least one must
  // match, since the loop below takes an index modulo targets.size().
  for (Object* o : scene.AllObjects())
    if (o->Name().starts_with("Button")) targets.push_back(o);
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Wraps round the targets, so n may exceed their number. The duration of 1000 dwarfs the 1/60
    // step, so the timed Update advances tweens and does not finish them.
    for (std::size_t i = 0; i < n; ++i)
      tweens.Scale(*targets[i % targets.size()], glm::vec3(1.1f), 1000.f, Ease::OutQuad);
    state.ResumeTiming();
    tweens.Update(1.f / 60.f);
    state.PauseTiming();
    // Clears the tweens off the clock; otherwise each iteration would start with those of the one
    // before.
    for (Object* o : targets) tweens.Cancel(*o);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace gh
BENCHMARK_MAIN();
