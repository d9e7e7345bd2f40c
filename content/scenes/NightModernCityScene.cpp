#include "content/scenes/NightModernCityScene.h"

#include <memory>

#include "content/scenes/drive/DrivingSceneBuilder.h"

namespace gh {

void BuildNightModernCityScene(Scene& scene) {
  // The loop is worked out once per process; every visit shares it.
  static const std::shared_ptr<const RoadDesign> design =
      std::make_shared<RoadDesign>(RoadDesign::NightCity());
  BuildDrivingScene(scene, design, {.pedestrians = 28});
}

}  // namespace gh
