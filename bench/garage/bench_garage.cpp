// Paging through the garage: the cost of one spawn (template load, model build, placing
// the car, releasing the previous one), and what stays loaded while the player pages
// through the whole catalogue: the resource count and the process's resident memory.
// BM_GarageFrameGl draws the real lobby on the GL backend at 1280x720 as the player sees
// it (run under xvfb-run on Mesa's software renderer, LP_NUM_THREADS=4 by default).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "content/Content.h"
#include "content/GameServices.h"
#include "lobby/CarManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowAttachment.h"
#include "profile/AllVehicles.h"
#include "profile/StarterSettings.h"

namespace {

using namespace gh;

double ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// A lobby with stores in memory only, its first frame run. `firstRun` false: the profile
// is made, so no first-start panel covers the garage.
std::unique_ptr<Engine> StartLobby(bool firstRun = true) {
  Log::SetEcho(false);
  auto engine = std::make_unique<Engine>();
  engine->Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
  if (!firstRun) engine->Require<PlainPrefs>().SetInt(StarterSettings::kFirstStartKey, 1);
  engine->Set(std::make_unique<SecureFilePrefs>(SecureFilePrefs::Options{}));
  engine->Add<NetworkService>();
  AddGameServices(*engine);
  RegisterContent(*engine);
  engine->LoadScene("Lobby");
  engine->Frame(1.0 / 60.0);
  return engine;
}

// One page forward per iteration (back to the first car at the end), with a frame so the
// old car is destroyed as in play.
void BM_GaragePage(benchmark::State& state) {
  auto engine = StartLobby();
  CarManager& garage = *engine->ActiveScene()->FindObjectOfType<CarManager>(true);
  const int count = AllVehicles::Instance(*engine).Count();
  for (auto _ : state) {
    if (garage.CarIndex >= count - 1) {
      garage.CarIndex = 0;
      garage.CarInstantiation(0);
    } else {
      garage.OnNext();
    }
    engine->Frame(1.0 / 60.0);
  }
  state.counters["cars"] = count;
}
BENCHMARK(BM_GaragePage)->Unit(benchmark::kMillisecond);

// Three passes through the whole catalogue: the loaded assets and the resident memory
// after every page. Flat means the first pass's peak is never exceeded afterwards.
void BM_GarageWholeCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    auto engine = StartLobby();
    CarManager& garage = *engine->ActiveScene()->FindObjectOfType<CarManager>(true);
    Resources& res = engine->GetResources();
    const int count = AllVehicles::Instance(*engine).Count();
    std::size_t minAssets = res.LoadedCount(), maxAssets = minAssets;
    double firstPassPeak = 0, laterPeak = 0, start = ResidentKb();
    for (int pass = 0; pass < 3; ++pass) {
      garage.CarIndex = 0;
      garage.CarInstantiation(0);
      for (int i = 1; i < count; ++i) {
        garage.OnNext();
        engine->Frame(1.0 / 60.0);
        minAssets = std::min(minAssets, res.LoadedCount());
        maxAssets = std::max(maxAssets, res.LoadedCount());
        double& peak = pass == 0 ? firstPassPeak : laterPeak;
        peak = std::max(peak, ResidentKb());
      }
    }
    state.counters["assets_min"] = static_cast<double>(minAssets);
    state.counters["assets_max"] = static_cast<double>(maxAssets);
    state.counters["rss_start_kb"] = start;
    state.counters["rss_pass1_peak_kb"] = firstPassPeak;
    state.counters["rss_pass2_3_peak_kb"] = laterPeak;
  }
}
BENCHMARK(BM_GarageWholeCatalogue)->Unit(benchmark::kMillisecond)->Iterations(1);

// The garage frame at the default graphics level (Ultra), drawn into a hidden 1280x720
// window: argument 0 with the first-start panel over it, 1 without. Counters: the draws
// and triangles of a frame, and the frame over a clear-only frame of the same run (the
// machine's load moves absolute times).
void BM_GarageFrameGl(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "4", 0);  // the software renderer takes at most four cores
  std::string error;
  auto window =
      Window::Open({.title = "bench", .size = {1280, 720}, .hidden = true, .vsync = false}, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  auto engine = StartLobby(state.range(0) == 0);
  WindowAttachmentSettings attach;
  attach.driven = true;
  WindowAttachment attached(*engine, *window, std::move(attach));
  engine->Require<QualitySettings>().SetLevel(5);
  for (int i = 0; i < 150; ++i) engine->Frame(1.0 / 60.0);  // uploads; the camera settles
  glFinish();
  const auto framesStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine->Frame(1.0 / 60.0);
    glFinish();  // count the software renderer's work, not just the submission
  }
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - framesStart)
          .count() /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const RenderStats& stats = engine->Require<Renderer>().LastFrameStats();
  state.counters["draws"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  // The yardstick: frames that only clear the window and wait for it.
  const auto start = std::chrono::steady_clock::now();
  constexpr int kClears = 60;
  for (int i = 0; i < kClears; ++i) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
  const double clearMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      kClears;
  state.counters["clear_ms"] = clearMs;
  state.counters["frame_per_clear"] = frameMs / std::max(clearMs, 1e-6);
  state.SetLabel(state.range(0) == 0 ? "first-start panel over the garage" : "garage");
}
BENCHMARK(BM_GarageFrameGl)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
