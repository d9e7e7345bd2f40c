// Paging through the garage: the cost of one spawn (template load, model build, placing
// the car, releasing the previous one), and what stays loaded while the player pages
// through the whole catalogue: the resource count and the process's resident memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "content/Content.h"
#include "content/GameServices.h"
#include "lobby/CarManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "profile/AllVehicles.h"

namespace {

using namespace gh;

double ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// A lobby with stores in memory only, its first frame run.
std::unique_ptr<Engine> StartLobby() {
  Log::SetEcho(false);
  auto engine = std::make_unique<Engine>();
  engine->Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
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

}  // namespace

BENCHMARK_MAIN();
