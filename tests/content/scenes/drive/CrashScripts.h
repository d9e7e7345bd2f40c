// The crash cases of a career run, each played on a DriveRig: the crash set up and driven
// into, then the player getting going again. The outcome says how long the car took to
// move again and the traffic round the crash to flow again, in simulated seconds.
#pragma once

#include <functional>
#include <string_view>

namespace gh {

class DriveRig;

enum class CrashCase { RearEnd60, RearEnd140, HeadOn, SpinIntoQueue, StopAcrossLanes };
inline constexpr CrashCase kCrashCases[] = {CrashCase::RearEnd60, CrashCase::RearEnd140,
                                            CrashCase::HeadOn, CrashCase::SpinIntoQueue,
                                            CrashCase::StopAcrossLanes};
std::string_view Name(CrashCase crash);

struct CrashOutcome {
  bool crashed = false;  // the crash happened (a knock, or the car stood across the road)
  // Seconds from the crash until the car drives on, nose first along the road (-1: never).
  double moveAgain = -1.0;
  double flowAgain = -1.0;  // seconds until no car on its lane near the crash stands still
  int knocks = 0;           // traffic cars touched
  int queueRespawns = 0;    // queued cars taken away unseen
  int rescues = 0;          // times the car had to be put back on the road
};

// Plays one crash; gives up `limit` seconds after the crash. `onFrame`, when given, is
// called after every frame with the seconds since the crash (-1 while setting it up).
CrashOutcome PlayCrash(DriveRig& rig, CrashCase crash, double limit = 20.0,
                       const std::function<void(double)>& onFrame = {});

}  // namespace gh
