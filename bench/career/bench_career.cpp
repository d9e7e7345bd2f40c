// A headless career run in each location: the selected car at full throttle through the
// location's traffic (at least 40 cars), lifting and going round a car it knocks (see
// Autopilot), simulated seconds per wall second on one core;
// the same run with the traffic removed, for the cost per traffic car; and the lane flow
// of 64 cars on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "content/Content.h"
#include "content/GameServices.h"
#include "content/scenes/drive/RoadDesign.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/traffic/TrafficFlow.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "profile/PlayerWallet.h"
#include "session/CareerPanel.h"
#include "session/GameManager.h"
#include "session/ScoreCounter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

const char* kLocations[] = {"Day_Classic", "Day_Greenlands", "night_moderncity"};

// The bench's driver, a player in a hurry: full throttle along the inner lane of its
// direction. When it knocks a car it lifts off for a second and takes the next lane over
// (the oncoming one where its direction has one lane) for a few seconds to get round the
// struck car, then goes back to its lane; it does not shove a wreck along at full throttle.
// Standing pinned, it backs off before going round; caught in a jam of wrecks with under
// 20 m made in 8 s, it presses RESPAWN.
class Autopilot {
 public:
  explicit Autopilot(const gh::RoadDesign& design) {
    std::vector<float> own, oncoming;
    for (const gh::TrafficLane& l : design.lanes)
      (l.direction > 0 ? own : oncoming).push_back(l.offset);
    std::ranges::sort(own);
    std::ranges::sort(oncoming, std::greater<>());
    lane_ = own.empty() ? 1.75f : own.front();
    passLane_ = own.size() > 1 ? own[1] : oncoming.empty() ? -lane_ : oncoming.front();
  }

  int Respawns() const { return respawns_; }

  gh::VehicleInputs Drive(gh::Engine& engine, const gh::RoadPath& road, int knocks) {
    gh::VehicleInputs in{};
    const auto* car = engine.Require<gh::VehicleRegistry>().PlayerVehicle();
    if (!car) return in;
    if (knocks != knocks_) {
      knocks_ = knocks;
      liftFrames_ = kLiftFrames;
      passFrames_ = kPassFrames;
    }
    // No headway for a while (a jam of wrecks): RESPAWN, as a player presses it.
    if (++headwayFrames_ >= kHeadwayFrames) {
      if (std::abs(road.Delta(headwayS_, s_)) < kHeadwayMetres) Respawn(engine);
      headwayFrames_ = 0;
      headwayS_ = s_;
    }
    // Pinned against something: back off it, then go round it.
    standingFrames_ = car->SpeedKmh() < 3.f && reverseFrames_ == 0 ? standingFrames_ + 1 : 0;
    if (standingFrames_ > kStandFrames) {
      reverseFrames_ = kReverseFrames;
      passFrames_ = kReverseFrames + kPassFrames;
    }
    const float steer = Steer(*car, road, passFrames_ > 0 ? passLane_ : lane_);
    if (reverseFrames_ > 0)
      in = {.brake = 1.f, .steer = -steer};
    else
      in = {.throttle = liftFrames_ > 0 ? 0.f : 1.f, .steer = steer};
    for (int* frames : {&liftFrames_, &passFrames_, &reverseFrames_})
      *frames = std::max(0, *frames - 1);
    return in;
  }

 private:
  // Steering toward a point on the given lateral a little under a second ahead.
  float Steer(const gh::VehicleController& car, const gh::RoadPath& road, float lateral) {
    const gh::Transform& t = car.GetTransform();
    const gh::RoadProjection p = road.Project(t.Position(), hint_);
    s_ = p.s;
    const float ahead = std::max(15.f, car.SpeedKmh() / 3.6f * 0.9f);
    glm::vec3 to = road.PointAt(p.s + ahead, lateral) - t.Position();
    to.y = 0.f;
    const glm::vec3 f = t.Forward();
    const float angle = std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z);
    return std::clamp(-angle / 0.35f, -1.f, 1.f);
  }

  void Respawn(gh::Engine& engine) {
    if (auto* manager = engine.ActiveScene()->FindObjectOfType<gh::GameManager>()) {
      manager->OnRespawn();
      ++respawns_;
    }
  }

  static constexpr int kHeadwayFrames = 480;     // eight seconds...
  static constexpr float kHeadwayMetres = 20.f;  // ...for this far along the road, or RESPAWN
  static constexpr int kLiftFrames = 60;         // one second off the throttle
  static constexpr int kPassFrames = 240;        // four seconds in the other lane
  static constexpr int kStandFrames = 45;        // this long standing is pinned
  static constexpr int kReverseFrames = 90;      // backing off
  float lane_ = 1.75f, passLane_ = -1.75f, s_ = 0.f, headwayS_ = 0.f;
  int headwayFrames_ = 0, respawns_ = 0;
  int knocks_ = 0, liftFrames_ = 0, passFrames_ = 0, standingFrames_ = 0, reverseFrames_ = 0;
  std::size_t hint_ = static_cast<std::size_t>(-1);
};

// An engine with the game's services and its stores in memory only.
std::unique_ptr<gh::Engine> HeadlessGame() {
  auto engine = std::make_unique<gh::Engine>();
  engine->Set(std::make_unique<gh::PlainPrefs>(std::filesystem::path{}));
  engine->Set(std::make_unique<gh::SecureFilePrefs>(gh::SecureFilePrefs::Options{}));
  engine->Add<gh::NetworkService>();
  gh::AddGameServices(*engine);
  return engine;
}

struct Run {
  std::unique_ptr<gh::Engine> engine = HeadlessGame();
  std::shared_ptr<const gh::RoadPath> road;
  std::optional<Autopilot> driver;

  void Frame() {
    if (road)
      engine->Require<gh::VehicleRegistry>().SetScriptedInputs(
          driver->Drive(*engine, *road, Knocks()));
    engine->Frame(kFrame);
  }

  explicit Run(const char* scene, bool traffic) {
    gh::Log::SetEcho(false);
    gh::PlayerWallet::ResetToProcessStart();
    if (!traffic) {
      gh::CareerPanel::FreeDrive(*engine) = 1;
      gh::CareerPanel::NoTraffic(*engine) = 0;
    }
    gh::RegisterContent(*engine);
    engine->LoadScene(scene);
    engine->Frame(kFrame);
    const gh::RoadDesign design = gh::RoadDesign::ForCareerScene(scene);
    road = design.path;  // the same loop the scene streams
    driver.emplace(design);
    for (int i = 0; i < 120; ++i) Frame();  // the car is picked up and rolling
  }
  int Knocks() const {
    const auto* traffic = engine->ActiveScene()->FindSystem<gh::TrafficSystem>();
    return traffic ? traffic->KnockCount() : 0;
  }
  int Cars() const {
    const auto* traffic = engine->ActiveScene()->FindSystem<gh::TrafficSystem>();
    return traffic ? traffic->CarsInPlay() : 0;
  }
};

void CareerRun(benchmark::State& state, bool traffic) {
  const char* location = kLocations[state.range(0)];
  Run run(location, traffic);
  state.SetLabel(location);
  if (!run.engine->Require<gh::VehicleRegistry>().PlayerVehicle()) {
    // Without the content no car spawns, and an empty scene would measure as very fast.
    state.SkipWithError("no player car spawned: the game's content was not found");
    return;
  }
  double simulated = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i) run.Frame();  // one simulated second
    simulated += 1.0;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["sim_per_wall"] = simulated / wall;
  state.counters["traffic_cars"] = run.Cars();
  state.counters["knocks"] = run.Knocks();
  state.counters["respawns"] = run.driver->Respawns();
  if (auto* car = run.engine->Require<gh::VehicleRegistry>().PlayerVehicle())
    state.counters["car_kmh"] = car->SpeedKmh();
}

void BM_CareerRun(benchmark::State& state) {
  CareerRun(state, true);
}
void BM_CareerRunWithoutTraffic(benchmark::State& state) {
  CareerRun(state, false);
}
BENCHMARK(BM_CareerRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CareerRunWithoutTraffic)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The lane flow alone: 64 cars on four lanes, one 0.02 s step.
void BM_TrafficFlowStep64(benchmark::State& state) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 2000; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 2000.f;
    points.push_back({3000.f * std::sin(a), 0.f, 3000.f * std::cos(a)});
  }
  auto road = std::make_shared<gh::RoadPath>(points, true);
  gh::TrafficFlowSettings settings;
  settings.poolSize = 64;
  gh::TrafficFlow flow(
      road,
      {{-5.25f, -1, 75, 100}, {-1.75f, -1, 90, 125}, {1.75f, 1, 90, 125}, {5.25f, 1, 75, 100}},
      settings);
  gh::TrafficFocus focus{0.f, 1.75f, 35.f};
  flow.Populate(focus);
  for (auto _ : state) {
    focus.s = road->Normalise(focus.s + focus.velocityAlong * 0.02f);
    flow.Step(0.02f, focus);
  }
  state.counters["cars"] = flow.CarsInPlay();
}
BENCHMARK(BM_TrafficFlowStep64)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
