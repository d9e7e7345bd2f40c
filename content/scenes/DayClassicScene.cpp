#include "content/scenes/DayClassicScene.h"

#include <memory>

#include "content/scenes/drive/DrivingSceneBuilder.h"

namespace gh {

void BuildDayClassicScene(Scene& scene) {
  // The loop is worked out once per process; every visit shares it.
  static const std::shared_ptr<const RoadDesign> design =
      std::make_shared<RoadDesign>(RoadDesign::Classic());
  BuildDrivingScene(scene, design, {.pedestrians = 0});
}

}  // namespace gh
