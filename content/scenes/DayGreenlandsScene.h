// The "Day_Greenlands" driving location: a mountain road through green hills.
// Built from the shared driving-scene kit in content/scenes/drive.
#pragma once

namespace gh {

class Scene;

void BuildDayGreenlandsScene(Scene& scene);

}  // namespace gh
