#include "content/scenes/drive/CrashScripts.h"

#include <cmath>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"

#include "content/scenes/drive/DriveRig.h"
#include "platform/traffic/TrafficFlow.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "session/GameManager.h"

namespace gh {

namespace {
constexpr float kMovingKmh = 20.f;     // the car drives on from this speed, nose first...
constexpr float kAlongDegrees = 45.f;  // ...heading no farther than this off the road's way...
constexpr float kMovedMetres = 5.f;    // ...once this far from where it crashed
constexpr float kStoppedSpeed = 1.f;   // m/s: a car on its lane slower than this stands
constexpr float kQueueRadius = 150.f;  // the traffic round the crash

int StoppedAround(DriveRig& rig, const glm::vec3& point) {
  const TrafficFlow* flow = rig.Flow();
  if (!flow) return 0;
  int n = 0;
  for (const TrafficCar& c : flow->Cars()) {
    if (c.mode != TrafficCarMode::Lane || c.speed >= kStoppedSpeed) continue;
    if (glm::distance(rig.Design().path->PointAt(c.s, c.lateral), point) < kQueueRadius) ++n;
  }
  return n;
}

// Nose first along the run's way (+s) at the moving speed: a car backing away, or turned
// across the road, has not got going yet.
bool DrivingOn(DriveRig& rig) {
  const VehicleController* car = rig.Car();
  const Object* object = rig.CarObject();
  if (!car || !object) return false;
  const RoadFrame f = rig.Design().path->At(rig.Place().s);
  const float along = glm::dot(object->GetTransform().Forward(), f.forward);
  return car->ForwardSpeed() * 3.6f >= kMovingKmh && along > std::cos(glm::radians(kAlongDegrees));
}

float LaneOffset(DriveRig& rig, int lane) {
  return rig.Design().lanes[static_cast<std::size_t>(lane)].offset;
}
}  // namespace

std::string_view Name(CrashCase crash) {
  switch (crash) {
    case CrashCase::RearEnd60:
      return "rear-end at 60 km/h";
    case CrashCase::RearEnd140:
      return "rear-end at 140 km/h";
    case CrashCase::HeadOn:
      return "head-on";
    case CrashCase::SpinIntoQueue:
      return "spin into a queue";
    case CrashCase::StopAcrossLanes:
      return "stop across the lanes";
  }
  return "?";
}

CrashOutcome PlayCrash(DriveRig& rig, CrashCase crash, double limit,
                       const std::function<void(double)>& onFrame) {
  CrashOutcome out;
  TrafficSystem* traffic = rig.Traffic();
  if (!traffic || !rig.Car()) return out;
  const int own = rig.Lanes(1).front();
  const int oncoming = rig.Lanes(-1).front();
  const float s0 = rig.Place().s + 150.f;
  const int knocksBefore = traffic->KnockCount();
  const int queuedBefore = traffic->QueueRespawnCount();
  const int rescuesBefore = rig.Manager() ? rig.Manager()->RescueCount() : 0;
  std::vector<int> queue;  // the cars a queue case holds up

  // --- set up and drive into it
  auto knocked = [&] { return traffic->KnockCount() > knocksBefore; };
  auto run = [&](auto inputs, double seconds) {
    for (double t = 0.0; t < seconds && !knocked(); t += DriveRig::kFrame) {
      rig.Step(inputs());
      if (onFrame) onFrame(-1.0);
    }
  };
  switch (crash) {
    case CrashCase::RearEnd60:
    case CrashCase::RearEnd140: {
      const float kmh = crash == CrashCase::RearEnd60 ? 60.f : 140.f;
      rig.PutCar(s0, LaneOffset(rig, own), 0.f, kmh);
      const int standing = rig.PutTraffic(own, s0 + 90.f, 0.f);  // a car standing in the lane
      run([&] { return rig.Follow(LaneOffset(rig, own), kmh, 1, 15.f, false); }, 12.0);
      // It was waiting in a jam that now moves on.
      if (rig.Flow() && standing >= 0)
        rig.Flow()->SetDesiredSpeed(static_cast<std::size_t>(standing), 80.f);
      break;
    }
    case CrashCase::HeadOn:
      rig.PutCar(s0, LaneOffset(rig, oncoming), 0.f, 80.f);
      rig.PutTraffic(oncoming, s0 + 120.f, 90.f);
      run([&] { return rig.Follow(LaneOffset(rig, oncoming), 80.f, 1, 15.f, false); }, 12.0);
      break;
    case CrashCase::SpinIntoQueue: {
      const float head = s0 + 160.f;
      rig.PutCar(s0, LaneOffset(rig, own), 0.f, 90.f);
      queue.push_back(rig.PutTraffic(own, head, 0.f));  // stalled at the head of the queue
      for (int i = 1; i <= 3; ++i)
        queue.push_back(rig.PutTraffic(own, head - 9.f * static_cast<float>(i), 0.f, 100.f));
      // 12 m short of its tail: from farther back the slide may carry the car past it.
      const float spinFrom = head - 27.f - 12.f;
      // The car breaks away into a spin and slides on, handbrake up, into the queue's tail.
      bool spun = false;
      run(
          [&] {
            if (rig.Place().s < spinFrom)
              return rig.Follow(LaneOffset(rig, own), 90.f, 1, 15.f, false);
            if (!spun) {
              spun = true;
              if (Rigidbody* body = rig.CarObject()->GetComponent<Rigidbody>())
                body->SetAngularVelocity({0.f, 4.f, 0.f});
            }
            return VehicleInputs{.handbrake = 1.f};
          },
          12.0);
      // The stalled car gets going as the queue is hit.
      if (rig.Flow() && queue.front() >= 0)
        rig.Flow()->SetDesiredSpeed(static_cast<std::size_t>(queue.front()), 90.f);
      break;
    }
    case CrashCase::StopAcrossLanes: {
      const std::vector<int> lanes = rig.Lanes(1);
      const float middle = 0.5f * (LaneOffset(rig, lanes.front()) + LaneOffset(rig, lanes.back()));
      rig.PutCar(s0, middle, 90.f, 0.f);
      for (double t = 0.0; t < 8.0; t += DriveRig::kFrame) rig.Step({});  // traffic piles up
      break;
    }
  }
  out.crashed = crash == CrashCase::StopAcrossLanes || knocked();
  if (!out.crashed) return out;

  // --- getting going again
  const glm::vec3 where = rig.Position();
  double moveAgain = -1.0, flowAgain = -1.0, flowingSince = -1.0;
  for (double t = 0.0; t < limit; t += DriveRig::kFrame) {
    rig.Step(rig.DriveOff(70.f));
    if (onFrame) onFrame(t);
    const bool away = glm::distance(rig.Position(), where) > kMovedMetres;
    if (moveAgain < 0.0 && away && DrivingOn(rig)) moveAgain = t;
    const bool flowing = StoppedAround(rig, where) == 0;
    if (!flowing) {
      flowingSince = -1.0;
    } else if (flowingSince < 0.0) {
      flowingSince = t;
    }
    // Flowing for a second on end.
    if (flowAgain < 0.0 && flowingSince >= 0.0 && t - flowingSince >= 1.0) flowAgain = flowingSince;
    if (moveAgain >= 0.0 && flowAgain >= 0.0) break;
  }
  out.moveAgain = moveAgain;
  out.flowAgain = flowAgain;
  out.knocks = traffic->KnockCount() - knocksBefore;
  out.queueRespawns = traffic->QueueRespawnCount() - queuedBefore;
  out.rescues = (rig.Manager() ? rig.Manager()->RescueCount() : 0) - rescuesBefore;
  return out;
}

}  // namespace gh
