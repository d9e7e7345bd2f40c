// The maps only online rooms play: "Drift Zone", a drift park whose nine prop groups stream
// in and out with their zones, and the desert town "de_dust_day" / "de_dust_night" (whose
// names turn the fun driving behaviour on).
#pragma once

namespace gh {

class Scene;

inline constexpr int kOnlineSpawnPoints = 10;

void BuildDriftZoneScene(Scene& scene);
void BuildDesertDayScene(Scene& scene);
void BuildDesertNightScene(Scene& scene);

}  // namespace gh
