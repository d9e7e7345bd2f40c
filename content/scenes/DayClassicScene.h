// The "Day_Classic" driving location: a two-by-two highway through farmland, by day.
// Built from the shared driving-scene kit in content/scenes/drive.
#pragma once

namespace gh {

class Scene;

void BuildDayClassicScene(Scene& scene);

}  // namespace gh
