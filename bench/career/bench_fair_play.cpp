// How fair a career run plays, on every location: the near-miss rate and near-miss points
// per minute of scripted drives (cruising in one's lane, cruising in the oncoming lane,
// weaving close past cars, spinning against the rail), and the simulated seconds until the
// player's car drives on and the traffic round it flows again after each scripted crash
// (every crash over rig seeds 1 to 8).
// The figures are counters of one pass each (the wall time is not the point here).
// The oncoming drive is counted only over its free stretches: the script dodges each car met
// in its lane within about a second, so its rate is taken while the car is in an oncoming
// lane at 50 km/h or more with no knock in the last 3 s; "counted_s" says how much of the
// drive that was (the other drives count it all). On a busy road that is little: an
// oncoming lane there meets a car about every second at 80 km/h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/scenes/drive/CareerRun.h"
#include "content/scenes/drive/CrashScripts.h"
#include "content/scenes/drive/DriveRig.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficSystem.h"
#include "session/ScoreCounter.h"

namespace {

const char* kLocations[] = {"Day_Classic", "Day_Greenlands", "night_moderncity"};
const char* kDrives[] = {"own lane 80 km/h", "oncoming lane 80 km/h", "weaving 120 km/h",
                         "spinning at the rail"};
constexpr double kDriveSeconds = 120.0;

gh::VehicleInputs Script(gh::DriveRig& rig, int drive, double t) {
  switch (drive) {
    case 0:
      return rig.Follow(rig.Design().lanes[static_cast<std::size_t>(rig.Lanes(1).front())].offset,
                        80.f);
    case 1:
      return rig.Oncoming(80.f);
    case 2:
      return rig.Weave(120.f, 0.45f);
    default: {
      // Over to the outer edge at 80 km/h, then round and round against the rail.
      const float edge = rig.Design().halfWidth - 1.2f;
      return t < 5.0 ? rig.Follow(edge, 80.f) : rig.Spin();
    }
  }
}

bool InOncomingLane(gh::DriveRig& rig) {
  const float lateral = rig.Place().lateral;
  for (int lane : rig.Lanes(-1))
    if (std::abs(lateral - rig.Design().lanes[static_cast<std::size_t>(lane)].offset) < 1.2f)
      return true;
  return false;
}

void BM_NearMissRate(benchmark::State& state) {
  constexpr double kFreeKmh = 50.0;    // a free stretch: at speed...
  constexpr double kAfterKnock = 3.0;  // ...and this long since the last knock
  const char* location = kLocations[state.range(0)];
  const int drive = static_cast<int>(state.range(1));
  state.SetLabel(std::string(location) + ": " + kDrives[drive] +
                 (drive == 1 ? " (free stretches only)" : ""));
  for (auto _ : state) {
    gh::DriveRig rig(location);
    if (drive == 1) {  // rolling, in the inner oncoming lane
      const int lane = rig.Lanes(-1).front();
      rig.PutCar(rig.Place().s + 100.f, rig.Design().lanes[static_cast<std::size_t>(lane)].offset,
                 0.f, 80.f);
    }
    gh::NearMissSource& source = rig.Active().System<gh::NearMissSource>();
    const double start = rig.Time();
    double counted = 0.0, lastKnock = -1e9;
    int passes = 0, points = 0, knocks = rig.Traffic()->KnockCount();
    while (rig.Time() - start < kDriveSeconds) {
      const int passes0 = source.PassCount();
      const int score0 = rig.Counter()->Score;
      rig.Step(Script(rig, drive, rig.Time() - start));
      if (rig.Traffic()->KnockCount() != knocks) {
        knocks = rig.Traffic()->KnockCount();
        lastKnock = rig.Time();
      }
      const bool free = drive != 1 || (InOncomingLane(rig) && rig.SpeedKmh() >= kFreeKmh &&
                                       rig.Time() - lastKnock > kAfterKnock);
      if (!free) continue;
      counted += gh::DriveRig::kFrame;

      passes += source.PassCount() - passes0;
      points += rig.Counter()->Score - score0;
    }
    const double minutes = std::max(counted, 1.0) / 60.0;
    state.counters["near_misses_per_min"] = passes / minutes;
    state.counters["points_per_min"] = points / minutes;
    state.counters["counted_s"] = counted;
    state.counters["knocks"] = rig.Traffic()->KnockCount();
    state.counters["end_kmh"] = rig.SpeedKmh();
  }
}
BENCHMARK(BM_NearMissRate)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_CrashRecovery(benchmark::State& state) {
  const char* location = kLocations[state.range(0)];
  const gh::CrashCase crash = gh::kCrashCases[state.range(1)];
  const auto seed = static_cast<std::uint64_t>(state.range(2));
  state.SetLabel(std::string(location) + ": " + std::string(gh::Name(crash)) + ", seed " +
                 std::to_string(seed));
  for (auto _ : state) {
    gh::DriveRig rig(location, seed);
    for (int i = 0; i < 120; ++i) rig.Step(rig.Follow(1.75f, 60.f));  // rolling, traffic about
    const gh::CrashOutcome out = gh::PlayCrash(rig, crash);
    state.counters["crashed"] = out.crashed;
    state.counters["moves_again_s"] = out.moveAgain;
    state.counters["flows_again_s"] = out.flowAgain;
    state.counters["knocks"] = out.knocks;
    state.counters["queue_respawns"] = out.queueRespawns;
    state.counters["rescues"] = out.rescues;
  }
}
BENCHMARK(BM_CrashRecovery)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Five-minute career runs as a player drives them (see CareerRun): lane keeping, weaving,
// overtaking in the oncoming lanes and three crashes, RESPAWN pressed after 10 s stuck.
// The events (stands, crashes, respawns, rescues, roll-overs) go to standard error.
void BM_CareerFiveMinutes(benchmark::State& state) {
  const char* location = kLocations[state.range(0)];
  const auto seed = static_cast<std::uint64_t>(state.range(1));
  state.SetLabel(std::string(location) + ", seed " + std::to_string(seed));
  for (auto _ : state) {
    gh::DriveRig rig(location, seed);
    const gh::CareerRunOutcome out = gh::PlayCareerRun(rig);
    const double minutes = out.seconds / 60.0;
    state.counters["stuck"] = out.stuckEpisodes;
    state.counters["crashes"] = out.crashes;
    state.counters["crash_not_left"] = out.crashesNotLeft;
    state.counters["respawns"] = out.respawns;
    state.counters["rescues"] = out.rescues;
    state.counters["rollovers"] = out.rollovers;
    state.counters["knocks"] = out.knocks;
    state.counters["near_misses_per_min"] = out.nearMisses / minutes;
    state.counters["points_per_min"] = out.points / minutes;
    for (const gh::CareerRunEvent& e : out.events)
      std::fprintf(stderr, "%s seed %llu  %6.1f s  %s\n", location,
                   static_cast<unsigned long long>(seed), e.time, e.what.c_str());
  }
}
BENCHMARK(BM_CareerFiveMinutes)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 3, 4, 5, 6}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// How the player's car drives, for before/after comparisons of anything that touches it:
// 0-100 km/h and the speed after 20 s at full throttle along the lane; a lane change at
// 100 km/h; on each location, how closely a lane is
// held at 100 km/h over 40 s and the largest roll doing it. Traffic is cleared round the car.
void BM_Handling(benchmark::State& state) {
  const char* location = kLocations[state.range(0)];
  state.SetLabel(location);
  for (auto _ : state) {
    gh::DriveRig rig(location);
    const float lane = rig.Design().lanes[static_cast<std::size_t>(rig.Lanes(1).front())].offset;
    auto clear = [&] { rig.Traffic()->ClearAround(rig.Position(), 300.f); };
    auto roll = [&] {
      const gh::Transform& t = rig.CarObject()->GetTransform();
      return glm::degrees(std::asin(std::clamp(t.Right().y, -1.f, 1.f)));
    };
    // Standing start, then full throttle.
    rig.PutCar(rig.Place().s + 200.f, lane, 0.f, 0.f);
    double to100 = -1.0;
    const double start = rig.Time();
    while (rig.Time() - start < 20.0) {
      if (static_cast<int>((rig.Time() - start) * 60.0) % 60 == 0) clear();
      gh::VehicleInputs in = rig.Follow(lane, 1000.f, 1, 15.f, false);
      in.throttle = 1.f;
      rig.Step(in);
      if (to100 < 0.0 && rig.SpeedKmh() >= 100.f) to100 = rig.Time() - start;
    }
    state.counters["0_100_s"] = to100;
    state.counters["kmh_after_20s"] = rig.SpeedKmh();
    // A lane change at 100 km/h: the largest roll and sideways pull, and the seconds until
    // the car holds the new line within 0.3 m.
    const float other = lane > 0.f ? lane - 3.5f : lane + 3.5f;
    rig.PutCar(rig.Place().s + 300.f, lane, 0.f, 100.f);
    clear();
    for (int i = 0; i < 60; ++i) rig.Step(rig.Follow(lane, 100.f, 1, 15.f, false));
    double peakRoll = 0.0, peakG = 0.0, settled = -1.0;
    for (int i = 0; i < 300; ++i) {
      rig.Step(rig.Follow(other, 100.f, 1, 15.f, false));
      const gh::Rigidbody* body = rig.CarObject()->GetComponent<gh::Rigidbody>();
      peakRoll = std::max(peakRoll, static_cast<double>(std::abs(roll())));
      peakG = std::max(peakG, static_cast<double>(std::abs(glm::length(body->Velocity()) *
                                                           body->AngularVelocity().y / 9.81f)));
      const bool on = std::abs(rig.Place().lateral - other) < 0.3f;
      if (!on)
        settled = -1.0;
      else if (settled < 0.0)
        settled = i * gh::DriveRig::kFrame;
    }
    state.counters["lane_change_roll_deg"] = peakRoll;
    state.counters["lane_change_g"] = peakG;
    state.counters["lane_change_s"] = settled;
    // Keeping the lane at 100 km/h.
    rig.PutCar(rig.Place().s + 300.f, lane, 0.f, 100.f);
    double error = 0.0, maxRoll = 0.0;
    int n = 0;
    const double lap = rig.Time();
    while (rig.Time() - lap < 40.0) {
      if (n % 60 == 0) clear();
      rig.Step(rig.Follow(lane, 100.f, 1, 15.f, false));
      error += std::abs(rig.Place().lateral - lane);
      maxRoll = std::max(maxRoll, static_cast<double>(std::abs(roll())));
      ++n;
    }
    state.counters["lane_error_m"] = error / n;
    state.counters["lane_max_roll_deg"] = maxRoll;
    state.counters["lane_kmh"] = rig.SpeedKmh();
  }
}
BENCHMARK(BM_Handling)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
