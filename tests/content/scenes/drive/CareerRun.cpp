/*
 * Plays a fixed schedule of driving legs and crashes on a rig and sums up how the run went. Each
 * driving frame picks inputs for the current leg, steps the rig with them and then hands them to
 * the recorder, which judges the result of that step. Crash legs step the rig on their own, so
 * only their rescues and outcome are recorded. Totals such as points and knocks are differences
 * between counters read at the start and at the end.
 */
#include "content/scenes/drive/CareerRun.h"

#include <cmath>
#include <cstdio>

#include "content/scenes/drive/CrashScripts.h"
#include "content/scenes/drive/DriveRig.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/traffic/NearMissSource.h"
#include "platform/traffic/TrafficSystem.h"
#include "session/GameManager.h"
#include "session/ScoreCounter.h"

namespace gh {

namespace {

enum class Leg { Lane, Weave, Oncoming, Crash };
// The crash case is read only for Leg::Crash, and the seconds only for the other legs.
struct Step {
  Leg leg;
  double seconds;  // for a crash: which one
  CrashCase crash = CrashCase::RearEnd60;
};

// About five minutes: every way of driving, three crashes between them.
const Step kSchedule[] = {
    {Leg::Lane, 40.0},     {Leg::Weave, 50.0},    {Leg::Crash, 0.0, CrashCase::RearEnd140},
    {Leg::Oncoming, 40.0}, {Leg::Weave, 40.0},    {Leg::Crash, 0.0, CrashCase::HeadOn},
    {Leg::Lane, 30.0},     {Leg::Oncoming, 30.0}, {Leg::Crash, 0.0, CrashCase::SpinIntoQueue},
    {Leg::Weave, 1e9},  // to the end
};

constexpr double kStuckSeconds = 10.0;  // standing this long while wanting to go: stuck
constexpr float kStandingKmh = 1.f;
constexpr float kMovingKmh = 5.f;  // a stand ends once the car is this fast again

// Writes into the caller's outcome as the run goes on, so both the rig and the outcome must
// outlive it. Rescues counted before it was made are left out.
class Recorder {
 public:
  Recorder(DriveRig& rig, CareerRunOutcome& out, double start)
      : rig_(rig), out_(out), start_(start) {
    rescues_ = rig.Manager() ? rig.Manager()->RescueCount() : 0;
  }

  // snprintf cuts a text too long for the buffer, so a long description loses its end and does no
  // harm.
  void Log(const std::string& what) {
    const RoadPlace p = rig_.Place();
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s at s=%.0f lateral %.1f, %.0f km/h", what.c_str(), p.s,
                  p.lateral, rig_.SpeedKmh());
    out_.events.push_back({rig_.Time() - start_, buffer});
  }

  // After each frame the script drove with `inputs`.
  void Frame(const VehicleInputs& inputs) {
    const float kmh = rig_.SpeedKmh();
    const bool wantsToGo = inputs.throttle > 0.05f || inputs.brake > 0.9f;
    // A stand begins only while the script wants to go, but then keeps counting if the inputs ease
    // off. Between 1 and 5 km/h the clock holds: 6 s at rest, 2 s at 3 km/h and 4 s more at rest
    // make 10 s, which is stuck.
    if (kmh < kStandingKmh && (wantsToGo || standing_ > 0.0)) standing_ += DriveRig::kFrame;
    if (kmh >= kMovingKmh) standing_ = 0.0;
    if (standing_ >= kStuckSeconds) {
      // Stuck: the player presses RESPAWN.
      ++out_.stuckEpisodes;
      Log("stuck " + std::to_string(static_cast<int>(standing_)) + " s, RESPAWN");
      // Must come before Respawn, which sets the clock back to zero.
      out_.longestStand = std::max(out_.longestStand, standing_);
      Respawn();
    }
    const float up = rig_.CarObject() ? rig_.CarObject()->GetTransform().Up().y : 1.f;
    // An up component of 0.3 is a tilt of about 72.5 degrees. over_ remembers the last frame, so a
    // car lying on its roof counts once, not once a frame.
    if (up < 0.3f && !over_) {
      ++out_.rollovers;
      Log("rolled over");
    }
    over_ = up < 0.3f;
    Rescues();
  }

  void Respawn() {
    if (GameManager* manager = rig_.Manager()) manager->OnRespawn();
    ++out_.respawns;
    standing_ = 0.0;
    // Takes the current count as the new baseline, so that a rescue counted during the script's
    // own RESPAWN isn't logged as one by the game.
    rescues_ = rig_.Manager() ? rig_.Manager()->RescueCount() : rescues_;
  }

  void Rescues() {
    const int now = rig_.Manager() ? rig_.Manager()->RescueCount() : 0;
    for (; rescues_ < now; ++rescues_) {
      ++out_.rescues;
      Log("put back by the game");
    }
  }

 private:
  DriveRig& rig_;
  CareerRunOutcome& out_;
  double start_;
  double standing_ = 0.0;
  bool over_ = false;
  int rescues_ = 0;
};

}  // namespace

CareerRunOutcome PlayCareerRun(DriveRig& rig, double seconds) {
  CareerRunOutcome out;
  if (!rig.Car() || !rig.Traffic() || !rig.Counter()) return out;
  const double start = rig.Time();
  NearMissSource& source = rig.Active().System<NearMissSource>();
  const int passes0 = source.PassCount(), score0 = rig.Counter()->Score;
  const int knocks0 = rig.Traffic()->KnockCount();
  Recorder record(rig, out, start);
  const float lane = rig.Design().lanes[static_cast<std::size_t>(rig.Lanes(1).front())].offset;
  double held = 0.0, freeing = 0.0;  // the lane keeper's own way out of a hold-up
  for (const Step& step : kSchedule) {
    // Checked between legs only, so a crash begun just before the end plays out and the run may
    // last longer than asked.
    if (rig.Time() - start >= seconds) break;
    if (step.leg == Leg::Crash) {
      const CrashOutcome crash = PlayCrash(rig, step.crash);
      // Frame wasn't called during the crash, so its rescues are collected here, even if the crash
      // then turns out not to have happened.
      record.Rescues();
      if (!crash.crashed) continue;
      ++out.crashes;
      record.Log("crash: " + std::string(Name(step.crash)));
      // A negative moveAgain means the car never got going within the crash's time limit.
      if (crash.moveAgain < 0.0) {
        ++out.crashesNotLeft;
        record.Log("not away 20 s after the crash, RESPAWN");
        record.Respawn();
      }
      continue;
    }
    // Cuts the last leg short: in a run of 300 s, a 40 s leg begun at 280 ends at 300.
    const double end = std::min(rig.Time() + step.seconds, start + seconds);
    while (rig.Time() < end) {
      VehicleInputs in;
      switch (step.leg) {
        case Leg::Weave:
          in = rig.Weave(120.f, 0.45f);
          break;
        case Leg::Oncoming:
          in = rig.Oncoming(90.f);
          break;
        default:
          // Held up behind something for three seconds: round it, as DriveOff does.
          held = rig.SpeedKmh() < kMovingKmh ? held + DriveRig::kFrame : 0.0;
          // The hold-up clock also runs during the four seconds of driving off, so a car still
          // slow after three of them gets a fresh four instead of going back to its lane.
          if (held > 3.0) {
            freeing = 4.0;
            held = 0.0;
          }
          freeing -= DriveRig::kFrame;
          in = freeing > 0.0 ? rig.DriveOff(70.f) : rig.Follow(lane, 100.f);
          break;
      }
      rig.Step(in);
      record.Frame(in);
    }
  }
  out.seconds = rig.Time() - start;
  out.knocks = rig.Traffic()->KnockCount() - knocks0;
  out.nearMisses = source.PassCount() - passes0;
  out.points = rig.Counter()->Score - score0;
  return out;
}

}  // namespace gh
