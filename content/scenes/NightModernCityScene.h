// The "night_moderncity" driving location: a lit city avenue at night, with walkers.
// Built from the shared driving-scene kit in content/scenes/drive.
#pragma once

namespace gh {

class Scene;

void BuildNightModernCityScene(Scene& scene);

}  // namespace gh
