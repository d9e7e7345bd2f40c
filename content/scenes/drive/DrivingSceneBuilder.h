// Builds a whole driving location from its design: sky, sun and fog; the streamed road;
// the traffic and walkers; spawn points and the distance marker; the set-up and run
// components; the chase camera with its shakes and picture taker; and the driving
// screen (HUD, pause menu with settings and the traffic slider, results, loading fade).
#pragma once

#include <memory>

#include "content/scenes/drive/RoadDesign.h"

namespace gh {

class Scene;

struct DrivingSceneOptions {
  bool traffic = true;   // a traffic system (the online-only maps have none)
  int spawnPoints = 10;  // a room of ten starts each car on its own place
  int pedestrians = 0;   // walkers on the pavements (city)
};

void BuildDrivingScene(Scene& scene, std::shared_ptr<const RoadDesign> design,
                       DrivingSceneOptions options = {});

}  // namespace gh
