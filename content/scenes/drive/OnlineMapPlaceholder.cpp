/*
 * Builds the Arena design as a traffic-free driving scene, creating the design once and sharing it
 * between calls.
 */
#include "content/scenes/drive/OnlineMapPlaceholder.h"

#include <memory>

#include "content/scenes/drive/DrivingSceneBuilder.h"

namespace gh {

void BuildOnlineMapPlaceholder(Scene& scene) {
  static const std::shared_ptr<const RoadDesign> design =
      std::make_shared<RoadDesign>(RoadDesign::Arena());
  BuildDrivingScene(scene, design, {.traffic = false});
}

}  // namespace gh
