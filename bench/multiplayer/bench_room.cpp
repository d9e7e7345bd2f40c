// A room of ten on one machine: ten headless games (the game's content) on a loopback
// server, each driving its own car round "Drift Zone". Measured: the frame of one client
// that shows nine remote cars, and the bytes the server sends each client per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "content/Content.h"
#include "content/GameServices.h"
#include "multiplayer/OnlineSetup.h"
#include "multiplayer/RoomPlayersManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunMode.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "server/Server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayers = 10;
const auto kLimit = std::chrono::seconds(20);
constexpr double kFrame = 1.0 / 60.0;

struct Player {
  std::unique_ptr<gh::Engine> engine = std::make_unique<gh::Engine>();
  gh::NetworkService* net = nullptr;

  explicit Player(std::uint16_t port, int index) {
    engine->Set(std::make_unique<gh::PlainPrefs>(std::filesystem::path{}));
    engine->Set(std::make_unique<gh::SecureFilePrefs>(gh::SecureFilePrefs::Options{}));
    gh::NetworkSettings settings;
    settings.serverPort = port;
    net = &engine->Set(std::make_unique<gh::NetworkService>(*engine, settings));
    gh::AddOnlineCarSpawner(*engine, *net);
    gh::AddGameServices(*engine);
    gh::RegisterContent(*engine);
    engine->LoadScene("Lobby");
    engine->Frame(kFrame);  // the lobby names the player after the stored profile
    net->SetNickName("Driver " + std::to_string(index));
  }
  void Frame() { engine->Frame(kFrame); }
};

// The games run in real time, as on ten devices: one round of frames every 1/60 s (the
// server's flood limits count wall seconds).
class Pacer {
 public:
  void Wait() {
    next_ += std::chrono::microseconds(16667);
    const auto now = Clock::now();
    if (next_ > now)
      std::this_thread::sleep_until(next_);
    else
      next_ = now;
  }

 private:
  Clock::time_point next_ = Clock::now();
};

template <typename Done>
bool PumpUntil(std::vector<std::unique_ptr<Player>>& players, Done done) {
  const auto deadline = Clock::now() + kLimit;
  Pacer pacer;
  while (Clock::now() < deadline) {
    for (auto& p : players) p->Frame();
    if (done()) return true;
    pacer.Wait();
  }
  return false;
}

void BM_RoomOfTen(benchmark::State& state) {
  gh::Log::SetEcho(std::getenv("GH_BENCH_LOG") != nullptr);
  gh::server::Server server;
  gh::server::ServerOptions options;
  options.bind = "127.0.0.1";
  options.port = 0;
  if (!server.StartInBackground(options)) {
    state.SkipWithError("no server");
    return;
  }
  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(std::make_unique<Player>(server.Port(), i));
  for (auto& p : players) p->net->ConnectUsingSettings();
  if (!PumpUntil(players, [&] {
        for (auto& p : players)
          if (!p->net->IsConnectedAndReady()) return false;
        return true;
      })) {
    state.SkipWithError("not connected");
    return;
  }
  gh::net::RoomOptions room;
  room.maxPlayers = kPlayers;
  players[0]->net->CreateRoom("Bench Room", room);
  PumpUntil(players, [&] { return players[0]->net->InRoom(); });
  for (int i = 1; i < kPlayers; ++i)
    if (!players[static_cast<std::size_t>(i)]->net->JoinRoom("Bench Room"))
      std::fprintf(stderr, "join %d not sent (%s)\n", i,
                   gh::ClientStateName(players[static_cast<std::size_t>(i)]->net->State()).data());
  if (!PumpUntil(players, [&] {
        for (auto& p : players)
          if (!p->net->InRoom()) return false;
        return true;
      })) {
    for (auto& p : players)
      std::fprintf(stderr, "%s %s\n", gh::ClientStateName(p->net->State()).data(),
                   p->net->CurrentRoom() ? p->net->CurrentRoom()->Name().c_str() : "-");
    state.SkipWithError("not all in the room");
    return;
  }
  // As the room browser does: hold the messages, load the map, the car resumes them.
  for (auto& p : players) {
    p->engine->Require<gh::RunMode>().isOnlineGame = true;
    p->net->SetMessageQueueRunning(false);
    p->engine->LoadScene("Drift Zone");
    p->engine->Require<gh::VehicleRegistry>().SetScriptedInputs(
        gh::VehicleInputs{.throttle = 0.6f, .steer = 0.15f});
  }
  gh::Engine& watcher = *players[0]->engine;
  if (!PumpUntil(players, [&] {
        const auto* cars = gh::RoomPlayersManager::Instance(watcher);
        return cars && cars->Count() == kPlayers;
      })) {
    state.SkipWithError("not every car arrived");
    return;
  }
  int settle = 0;
  PumpUntil(players, [&] { return ++settle >= 120; });

  const std::uint64_t bytesBefore = server.Stats().bytesSent;
  const auto start = Clock::now();
  Pacer pacer;
  for (auto _ : state) {
    pacer.Wait();
    for (std::size_t i = 1; i < players.size(); ++i) players[i]->Frame();
    const auto a = Clock::now();
    players[0]->Frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - a).count());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The server's counter moves once a tick; a few ticks' worth of rounding at most.
  const double bytes = static_cast<double>(server.Stats().bytesSent - bytesBefore);
  const auto* cars = gh::RoomPlayersManager::Instance(watcher);
  if (cars == nullptr || !players[0]->net->InRoom()) {
    state.SkipWithError("the watcher left the room");
    return;
  }
  state.counters["remote_cars"] = static_cast<double>(cars->Count() - 1);
  state.counters["bytes_per_s_per_client"] = bytes / seconds / kPlayers;
  players.clear();
  server.Stop();
}
BENCHMARK(BM_RoomOfTen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
