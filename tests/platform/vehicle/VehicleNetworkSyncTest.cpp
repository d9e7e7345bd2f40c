// A car's network motion over a simulated link: the owner's car weaves down a flat ground
// in one engine, its states cross a deterministic in-process link with latency, jitter and
// loss, and a second engine shows it. Measures how far the shown car is from where the
// owner's car was at the shown moment, how smooth its path is, and how far behind it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "platform/net/NetworkView.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleTestRig.h"

namespace gh::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Latency drawn per state in [min, max], a share of states lost, and the order of an
// unreliable sequenced channel: a state older than one already delivered is dropped.
class SimulatedLink {
 public:
  SimulatedLink(double minLatency, double maxLatency, double loss, std::uint32_t seed)
      : min_(minLatency), max_(maxLatency), loss_(loss), rng_(seed) {}

  bool Send(double now, std::span<const std::uint8_t> payload) {
    ++sent_;
    if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < loss_) return true;
    const double latency = std::uniform_real_distribution<double>(min_, max_)(rng_);
    inFlight_.push_back({now + latency, ++sequence_, {payload.begin(), payload.end()}});
    return true;
  }
  // Hands every state due by `now` to `deliver`, in arrival order.
  template <typename F>
  void Deliver(double now, F&& deliver) {
    std::stable_sort(inFlight_.begin(), inFlight_.end(),
                     [](const Packet& a, const Packet& b) { return a.due < b.due; });
    while (!inFlight_.empty() && inFlight_.front().due <= now) {
      Packet p = std::move(inFlight_.front());
      inFlight_.pop_front();
      if (p.sequence < delivered_) continue;
      delivered_ = p.sequence;
      deliver(std::span<const std::uint8_t>(p.payload));
    }
  }
  int Sent() const { return sent_; }

 private:
  struct Packet {
    double due;
    std::uint64_t sequence;
    std::vector<std::uint8_t> payload;
  };
  double min_, max_, loss_;
  std::mt19937 rng_;
  std::deque<Packet> inFlight_;
  std::uint64_t sequence_ = 0, delivered_ = 0;
  int sent_ = 0;
};

NetworkObjectRecord RemoteRecord() {
  NetworkObjectRecord r;
  r.viewId = 1001;
  r.ownerActor = 1;
  r.templateName = "TestCar";
  r.isMine = false;
  return r;
}

// The owner's engine with its driven car, and a watcher's engine with the copy.
struct SyncRig {
  VehicleController* copy = nullptr;  // set while the watcher's scene is built
  OneCar owner;
  DrivingScene watcher;
  VehicleNetworkSync* sender = nullptr;
  VehicleNetworkSync* shown = nullptr;
  NetworkView* copyView = nullptr;
  double wall = 0.0;

  explicit SyncRig(VehicleNetworkSyncSettings settings = {})
      : owner({.spec = Spec()}), watcher([this](Scene& s) {
          BuildGround(s);
          copy = &BuildCar(s, {.name = "TestCar", .position = {0.f, 0.1f, 0.f}});
        }) {
    Object& car = owner.car->GetObject();
    car.AddComponent<NetworkView>();
    sender = &car.AddComponent<VehicleNetworkSync>(settings);
    Object& remote = copy->GetObject();
    copyView = &remote.AddComponent<NetworkView>();
    copyView->SetRecord(RemoteRecord());
    shown = &remote.AddComponent<VehicleNetworkSync>(settings);
    // The watcher's clock runs ahead of the owner's: only rates are shared.
    for (int i = 0; i < 137; ++i) watcher.engine.Frame(kFrame);
  }
  static VehicleSpec Spec() {
    VehicleSpec spec;
    spec.maxSpeed = 110.f;
    spec.maxEngineTorque = 400.f;
    return spec;
  }
  Rigidbody& OwnerBody() const { return *owner.car->GetObject().GetComponent<Rigidbody>(); }
  Rigidbody& CopyBody() const { return *copy->GetObject().GetComponent<Rigidbody>(); }
  // One frame on both sides; `link` carries the owner's states.
  void Frame(SimulatedLink& link) {
    owner.scene.engine.Frame(kFrame);
    wall += kFrame;
    link.Deliver(wall, [&](std::span<const std::uint8_t> bytes) {
      copyView->ReceiveState(NetworkState{1001, 1, 0, bytes});
    });
    watcher.engine.Frame(kFrame);
  }
};

// The owner's car pose over its own physics clock, looked up between recorded steps.
class Truth {
 public:
  void Record(double time, glm::vec3 position, glm::quat rotation) {
    if (!samples_.empty() && time <= samples_.back().time) return;
    samples_.push_back({time, position, rotation});
  }
  bool Covers(double time) const {
    return !samples_.empty() && time >= samples_.front().time && time <= samples_.back().time;
  }
  glm::vec3 PositionAt(double time) const {
    const auto [a, b, s] = Around(time);
    return glm::mix(a->position, b->position, s);
  }
  glm::quat RotationAt(double time) const {
    const auto [a, b, s] = Around(time);
    return glm::slerp(a->rotation, b->rotation, s);
  }

 private:
  struct Sample {
    double time;
    glm::vec3 position;
    glm::quat rotation;
  };
  std::tuple<const Sample*, const Sample*, float> Around(double time) const {
    const auto next = std::lower_bound(samples_.begin(), samples_.end(), time,
                                       [](const Sample& s, double t) { return s.time < t; });
    if (next == samples_.begin()) return {&*next, &*next, 0.f};
    const Sample& a = *(next - 1);
    const Sample& b = *next;
    return {&a, &b, static_cast<float>((time - a.time) / (b.time - a.time))};
  }
  std::vector<Sample> samples_;
};

struct LinkCase {
  const char* name;
  double minLatencyMs, maxLatencyMs, lossPercent;
  // What the shown car must keep to.
  float meanErrorM, p99ErrorM, maxStepErrorMps, maxLagS;
};

struct Figures {
  float meanError = 0.f, p99Error = 0.f, maxError = 0.f;
  float meanAngleDeg = 0.f;
  float rmsStepError = 0.f, maxStepError = 0.f;  // speed of the shown path vs the true one, m/s
  float meanLag = 0.f;                           // seconds behind the owner's present
  float extrapolatedShare = 0.f;
};

// Drives the owner's car weaving at speed for `seconds` and measures the copy.
Figures Measure(const LinkCase& c, std::uint32_t seed, double seconds = 12.0,
                VehicleNetworkSyncSettings settings = {}) {
  SyncRig rig(settings);
  SimulatedLink link(c.minLatencyMs / 1000.0, c.maxLatencyMs / 1000.0, c.lossPercent / 100.0, seed);
  rig.sender->GetObject().GetComponent<NetworkView>()->SetStateSink(
      [&](std::int32_t, std::span<const std::uint8_t> bytes) {
        return link.Send(rig.wall, bytes);
      });
  Truth truth;
  std::vector<float> errors, stepErrors;
  float angleSum = 0.f, lagSum = 0.f;
  int extrapolated = 0, measured = 0;
  glm::vec3 lastShown{0.f}, lastTrue{0.f};
  double lastStepTime = -1.0;
  bool haveLast = false;

  const int frames = static_cast<int>(seconds / kFrame);
  for (int f = 0; f < frames; ++f) {
    const double t = f * kFrame;
    // Full throttle with the wheel thrown from side to side, and a hard stop at 7 s.
    const bool braking = t > 7.0 && t < 8.0;
    const float steer = std::fmod(t, 2.4) < 1.2 ? 0.8f : -0.8f;
    rig.owner.Drive(
        {.throttle = braking ? 0.f : 1.f, .brake = braking ? 1.f : 0.f, .steer = steer});
    rig.Frame(link);
    const Time& ownerTime = rig.owner.scene.engine.GetTime();
    truth.Record(ownerTime.FixedTime(), rig.OwnerBody().Position(), rig.OwnerBody().Rotation());

    const Time& watcherTime = rig.watcher.engine.GetTime();
    const std::optional<double> shownAt = rig.shown->PlaybackTime();
    if (!shownAt || watcherTime.FixedTime() == lastStepTime || t < 1.5) continue;
    lastStepTime = watcherTime.FixedTime();
    if (!truth.Covers(*shownAt)) continue;
    const glm::vec3 shown = rig.CopyBody().Position();
    const glm::vec3 real = truth.PositionAt(*shownAt);
    errors.push_back(glm::distance(shown, real));
    const float dot = std::abs(glm::dot(rig.CopyBody().Rotation(), truth.RotationAt(*shownAt)));
    angleSum += glm::degrees(2.f * std::acos(std::min(1.f, dot)));
    lagSum += static_cast<float>(ownerTime.FixedTime() - *shownAt);
    extrapolated += rig.shown->Extrapolating() ? 1 : 0;
    if (haveLast) {
      const float dt = static_cast<float>(Time::kFixedDeltaTime);
      stepErrors.push_back(glm::distance((shown - lastShown) / dt, (real - lastTrue) / dt));
    }
    lastShown = shown;
    lastTrue = real;
    haveLast = true;
    ++measured;
  }
  Figures out;
  if (errors.empty()) return out;
  std::vector<float> sorted = errors;
  std::sort(sorted.begin(), sorted.end());
  float sum = 0.f;
  for (float e : errors) sum += e;
  out.meanError = sum / static_cast<float>(errors.size());
  out.p99Error = sorted[static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
  out.maxError = sorted.back();
  out.meanAngleDeg = angleSum / static_cast<float>(measured);
  out.meanLag = lagSum / static_cast<float>(measured);
  out.extrapolatedShare = static_cast<float>(extrapolated) / static_cast<float>(measured);
  float squares = 0.f;
  for (float e : stepErrors) {
    squares += e * e;
    out.maxStepError = std::max(out.maxStepError, e);
  }
  out.rmsStepError =
      std::sqrt(squares / static_cast<float>(std::max<std::size_t>(1, stepErrors.size())));
  return out;
}

class VehicleNetworkSyncLinkTest : public ::testing::TestWithParam<LinkCase> {};

// The car weaves at up to some 75 km/h (20 m/s), so 1 m of error is 50 ms of its motion.
const LinkCase kLinks[] = {
    {"ideal", 0, 0, 0, 0.05f, 0.1f, 0.5f, 0.12f},
    {"100ms", 100, 100, 0, 0.05f, 0.1f, 0.5f, 0.2f},
    {"100to200ms", 100, 200, 0, 0.05f, 0.15f, 2.f, 0.25f},
    {"100to200ms_5pc_loss", 100, 200, 5, 0.06f, 0.2f, 2.5f, 0.25f},
    {"200ms_5pc_loss", 200, 200, 5, 0.05f, 0.15f, 2.f, 0.32f},
    // Beyond what the delay is made for: mostly extrapolated, still within a car's length.
    {"50to300ms_15pc_loss", 50, 300, 15, 0.3f, 1.f, 12.f, 0.3f},
};

TEST_P(VehicleNetworkSyncLinkTest, ShownCarStaysCloseAndSmooth) {
  const LinkCase& c = GetParam();
  const Figures f = Measure(c, 20261223u);
  std::printf(
      "[ sync     ] %-20s error mean %.3f m, p99 %.3f m, max %.3f m; heading %.2f deg; "
      "speed jitter rms %.2f m/s, max %.2f m/s; behind %.0f ms; extrapolated %.0f%%\n",
      c.name, f.meanError, f.p99Error, f.maxError, f.meanAngleDeg, f.rmsStepError, f.maxStepError,
      f.meanLag * 1000.f, f.extrapolatedShare * 100.f);
  EXPECT_GT(f.meanLag, 0.f);
  EXPECT_LT(f.meanError, c.meanErrorM);
  EXPECT_LT(f.p99Error, c.p99ErrorM);
  EXPECT_LT(f.maxStepError, c.maxStepErrorMps);
  EXPECT_LT(f.meanLag, c.maxLagS);
}

INSTANTIATE_TEST_SUITE_P(Links, VehicleNetworkSyncLinkTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleNetworkSync, ShowingEachStateAsItArrivesIsFarWorse) {
  // No delay, no extrapolation, no blending: the copy jumps to each state when it lands.
  const VehicleNetworkSyncSettings raw{
      .interpolationDelay = 0.f, .maxExtrapolation = 0.f, .correctionTime = 1e-3f};
  const LinkCase lossy = kLinks[3];
  const Figures smooth = Measure(lossy, 20261223u);
  const Figures jumpy = Measure(lossy, 20261223u, 12.0, raw);
  std::printf(
      "[ sync     ] %-20s error mean %.3f m, p99 %.3f m; speed jitter rms %.2f m/s, max %.2f m/s\n",
      "newest_state_only", jumpy.meanError, jumpy.p99Error, jumpy.rmsStepError, jumpy.maxStepError);
  EXPECT_GT(jumpy.meanError, 5.f * smooth.meanError);
  EXPECT_GT(jumpy.maxStepError, 5.f * smooth.maxStepError);
}

TEST(VehicleNetworkSync, SameSeedGivesTheSameShownPath) {
  const LinkCase lossy = kLinks[3];
  const Figures a = Measure(lossy, 7u, 4.0);
  const Figures b = Measure(lossy, 7u, 4.0);
  EXPECT_EQ(a.meanError, b.meanError);
  EXPECT_EQ(a.maxStepError, b.maxStepError);
}

TEST(VehicleNetworkSync, OwnerSendsAtItsRateAndTheCopyIsKinematicUntilSwitchedOff) {
  SyncRig rig;
  SimulatedLink link(0.1, 0.1, 0.0, 1u);
  rig.sender->GetObject().GetComponent<NetworkView>()->SetStateSink(
      [&](std::int32_t, std::span<const std::uint8_t> bytes) {
        return link.Send(rig.wall, bytes);
      });
  EXPECT_FALSE(rig.sender->IsRemote());
  EXPECT_TRUE(rig.shown->IsRemote());
  for (int f = 0; f < 120; ++f) rig.Frame(link);  // two seconds
  EXPECT_NEAR(link.Sent(), 25, 1);                // 12.5 per second
  EXPECT_EQ(rig.sender->StatesSent(), static_cast<std::uint64_t>(link.Sent()));
  EXPECT_FALSE(rig.OwnerBody().IsKinematic());
  EXPECT_TRUE(rig.CopyBody().IsKinematic());
  EXPECT_GT(rig.shown->StatesReceived(), 20u);

  // Switched off (a car outside a room): nothing sent, and the copy is a normal body again.
  rig.sender->SetEnabled(false);
  rig.shown->SetEnabled(false);
  const int before = link.Sent();
  for (int f = 0; f < 30; ++f) rig.Frame(link);
  EXPECT_EQ(link.Sent(), before);
  EXPECT_FALSE(rig.CopyBody().IsKinematic());
}

TEST(VehicleNetworkSync, ExtrapolatesBrieflyThenHoldsWhenStatesStop) {
  SyncRig rig;
  SimulatedLink link(0.05, 0.05, 0.0, 1u);
  bool linkUp = true;
  std::vector<std::uint8_t> lastSent;
  rig.sender->GetObject().GetComponent<NetworkView>()->SetStateSink(
      [&](std::int32_t, std::span<const std::uint8_t> bytes) {
        if (!linkUp) return false;
        lastSent.assign(bytes.begin(), bytes.end());
        return link.Send(rig.wall, bytes);
      });
  rig.owner.Drive({.throttle = 1.f});
  for (int f = 0; f < 240; ++f) rig.Frame(link);
  linkUp = false;
  for (int f = 0; f < 60; ++f) rig.Frame(link);  // the last states arrive, then silence
  EXPECT_TRUE(rig.shown->Extrapolating());
  const glm::vec3 held = rig.CopyBody().Position();
  for (int f = 0; f < 30; ++f) rig.Frame(link);
  EXPECT_LT(glm::distance(rig.CopyBody().Position(), held), 1e-3f);  // stopped moving
  // It went on for 250 ms of the last state's motion, and no further.
  const auto last = VehicleMotionState::Decode(lastSent);
  ASSERT_TRUE(last.has_value());
  EXPECT_GT(glm::length(last->velocity), 10.f);
  EXPECT_LT(glm::distance(held, last->position + 0.25f * last->velocity), 0.05f);
}

TEST(VehicleNetworkSync, MotionStateRoundTripsAndBadPayloadsAreDropped) {
  VehicleMotionState s;
  s.time = 1234.5678;
  s.position = {1.f, -2.f, 3.5f};
  s.rotation = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
  s.velocity = {20.f, 0.f, -3.f};
  s.angularVelocity = {0.f, 1.2f, 0.f};
  const std::vector<std::uint8_t> bytes = s.Encode();
  ASSERT_EQ(bytes.size(), VehicleMotionState::kBytes);
  const auto back = VehicleMotionState::Decode(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->time, s.time);
  EXPECT_EQ(back->position, s.position);
  EXPECT_NEAR(std::abs(glm::dot(back->rotation, s.rotation)), 1.f, 1e-6f);
  EXPECT_EQ(back->velocity, s.velocity);
  EXPECT_EQ(back->angularVelocity, s.angularVelocity);

  std::vector<std::vector<std::uint8_t>> bad = {
      {}, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1), bytes, bytes, bytes, bytes};
  bad[2][0] = 2;  // another version
  const float nan = std::nanf("");
  std::memcpy(&bad[3][9], &nan, 4);  // position x
  VehicleMotionState fast = s;
  fast.velocity = {1e4f, 0.f, 0.f};
  bad[4] = fast.Encode();
  VehicleMotionState flat = s;
  flat.rotation = glm::quat(0.f, 0.f, 0.f, 0.f);
  bad[5] = flat.Encode();
  bad.push_back(bytes);
  bad.back().push_back(0);  // one byte too many
  for (const auto& b : bad) EXPECT_FALSE(VehicleMotionState::Decode(b).has_value());

  // A copy fed garbage counts it and keeps still.
  SyncRig rig;
  for (const auto& b : bad) rig.shown->Receive(b);
  EXPECT_EQ(rig.shown->StatesRejected(), bad.size());
  EXPECT_EQ(rig.shown->BufferedStates(), 0u);
}

}  // namespace
}  // namespace gh::test
