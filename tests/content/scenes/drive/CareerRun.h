// A scripted five-minute career run on a DriveRig, as a player drives one: stretches of
// keeping a lane, weaving close past cars, overtaking in the oncoming lanes, and a few
// deliberate crashes, pressing RESPAWN when the car makes no headway. It records the times
// the car stood while the script wanted to go, the crashes, respawns and rescues, and the
// near misses and points earned.
#pragma once

#include <string>
#include <vector>

namespace gh {

class DriveRig;

struct CareerRunEvent {
  double time = 0.0;  // seconds into the run
  std::string what;   // "stuck 12.3 s at s=..., lateral ...", "crash head-on", "respawn", ...
};

struct CareerRunOutcome {
  double seconds = 0.0;
  int stuckEpisodes = 0;      // standing (under 1 km/h) over 10 s while the script wanted to go
  double longestStand = 0.0;  // seconds, the longest such stand
  int crashes = 0;            // scripted crashes that happened
  int crashesNotLeft = 0;     // scripted crashes the car did not drive away from in 20 s
  int respawns = 0;           // RESPAWN pressed by the script
  int rescues = 0;            // the game put the car back by itself
  int rollovers = 0;          // times the car went past 72 degrees of roll or pitch
  int knocks = 0;             // traffic cars touched
  int nearMisses = 0;
  int points = 0;
  std::vector<CareerRunEvent> events;
};

CareerRunOutcome PlayCareerRun(DriveRig& rig, double seconds = 300.0);

}  // namespace gh
