// Costs of the two stores: a SecureFilePrefs flush (and load) of 500 keys, the sealing alone,
// and PlainPrefs writes and reads (each write is committed and synced to the device).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/prefs/SecureKey.h"
#include "platform/prefs/SecureStoreFormat.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSecureKeys = 500;

// Owns a fresh temporary directory and deletes it with its contents at scope end. Each benchmark
// declares it before its store, so the store is destroyed first and its files are gone only after
// it has finished with them.
class BenchDir {
 public:
  BenchDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and path_ takes it only after the call has succeeded.
    std::string pattern = (fs::temp_directory_path() / "gh-bench-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    // The error_code overload reports a failure through ec, so this call does not throw a
    // filesystem error out of the destructor.
    fs::remove_all(path_, ec);
  }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Keys shaped like the game's: per-car upgrade levels and strengths, wallet, records.
template <typename Store>
void FillLikeTheGame(Store& store, int count) {
  for (int i = 0; i < count; ++i) {
    // Five consecutive indices share one car: i = 7 gives car 1 and case 2, so the key is
    // SteeringCar_1 and the value 0.1 * (7 % 7) = 0. The default case appends i itself. No key
    // repeats, so count calls leave count entries.
    const std::string car = "Car_" + std::to_string(i / 5);
    switch (i % 5) {
      case 0:
        store.SetInt("Lv_EngineTorque" + car, i % 4);
        break;
      case 1:
        store.SetInt("Lv_MaxSpeed" + car, i % 4);
        break;
      case 2:
        store.SetFloat("Steering" + car, 0.1f * static_cast<float>(i % 7));
        break;
      case 3:
        store.SetFloat("NitroTurbo" + car, 1.f);
        break;
      default:
        store.SetInt("IS_CAR_PURCHASED" + std::to_string(i), 1);
        break;
    }
  }
}

void BM_SecureFlush500Keys(benchmark::State& state) {
  gh::Log::SetEcho(false);
  const BenchDir dir;
  gh::SecureFilePrefs prefs({.file = dir / "secure.dat"});
  // One key fewer than the total, because MainMoney in the loop is the 500th.
  FillLikeTheGame(prefs, kSecureKeys - 1);
  int money = 0;
  for (auto _ : state) {
    prefs.SetInt("MainMoney", ++money);  // a change, so every flush writes
    if (!prefs.Flush()) state.SkipWithError("flush failed");
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir / "secure.dat"));
}
BENCHMARK(BM_SecureFlush500Keys)->Unit(benchmark::kMicrosecond);

void BM_SecureSeal500Keys(benchmark::State& state) {
  gh::secure_store::Table table;
  // FillLikeTheGame needs only SetInt and SetFloat, so this adapter puts the same keys straight
  // into a Table, with no store or file involved.
  struct TableWriter {
    gh::secure_store::Table& table;
    void SetInt(const std::string& k, int v) { table[k] = std::int32_t{v}; }
    void SetFloat(const std::string& k, float v) { table[k] = v; }
  } writer{table};
  FillLikeTheGame(writer, kSecureKeys);
  // Made once outside the loop, so that the cost of generating a key stays out of the timing.
  const gh::SecureKey key = gh::SecureKey::Random();
  for (auto _ : state) benchmark::DoNotOptimize(gh::secure_store::EncodeFile(table, key));
}
BENCHMARK(BM_SecureSeal500Keys)->Unit(benchmark::kMicrosecond);

void BM_SecureOpen500Keys(benchmark::State& state) {
  gh::Log::SetEcho(false);
  const BenchDir dir;
  const gh::SecureFilePrefs::Options options{.file = dir / "secure.dat"};
  {
    // This store writes the file and is destroyed before timing starts. Each iteration then builds
    // its own store, so Open cannot profit from keys held in memory by an earlier one.
    gh::SecureFilePrefs prefs(options);
    FillLikeTheGame(prefs, kSecureKeys);
    prefs.Flush();
  }
  for (auto _ : state) {
    gh::SecureFilePrefs prefs(options);
    prefs.Open();
    benchmark::DoNotOptimize(prefs.GetInt("Lv_EngineTorqueCar_0"));
  }
}
BENCHMARK(BM_SecureOpen500Keys)->Unit(benchmark::kMicrosecond);

void BM_PlainSetInt(benchmark::State& state) {
  gh::Log::SetEcho(false);
  const BenchDir dir;
  gh::PlainPrefs prefs(dir / "prefs.sqlite");
  int i = 0;
  for (auto _ : state) {
    ++i;
    // The key cycles through 64 names while the value grows, so the store stays at 64 entries and
    // each write changes the stored value.
    prefs.SetInt("Spoiler" + std::to_string(i % 64), i);
  }
}
BENCHMARK(BM_PlainSetInt)->Unit(benchmark::kMicrosecond);

void BM_PlainGetInt(benchmark::State& state) {
  gh::Log::SetEcho(false);
  const BenchDir dir;
  gh::PlainPrefs prefs(dir / "prefs.sqlite");
  FillLikeTheGame(prefs, 500);
  int i = 0;
  for (auto _ : state) {
    ++i;
    // 500 keys make 100 cars, Car_0 to Car_99, each with a MaxSpeed entry, so every lookup finds
    // its key; i = 100 wraps back to Car_0.
    benchmark::DoNotOptimize(prefs.GetInt("Lv_MaxSpeedCar_" + std::to_string(i % 100)));
  }
}
BENCHMARK(BM_PlainGetInt);

void BM_PlainSetIntInMemory(benchmark::State& state) {
  // Writes the same keys and values as BM_PlainSetInt but is given no file path, so the two
  // results can be compared.
  gh::PlainPrefs prefs({});
  int i = 0;
  for (auto _ : state) {
    ++i;
    prefs.SetInt("Spoiler" + std::to_string(i % 64), i);
  }
}
BENCHMARK(BM_PlainSetIntInMemory);

}  // namespace

BENCHMARK_MAIN();
