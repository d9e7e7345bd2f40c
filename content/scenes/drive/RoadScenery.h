// Dresses one stretch of a location's road with its kind's scenery (posts, lamps, trees,
// rocks, billboards, tyre stacks, buildings) and adds it to the segment as a few scene
// objects: the props with their far stand-ins, the glowing parts, the posters, one collider
// per side for the solid parts and, at night, the street lights.
#pragma once

#include <memory>
#include <random>

#include "content/scenes/drive/RoadDesign.h"

namespace gh {

class Material;
class Object;

namespace roadside {

struct SceneryMaterials {
  std::shared_ptr<Material> props, glow, posters;
};

// `rng` is the stretch's own, so the same stretch always comes out the same.
void AddScenery(Object& segment, const RoadDesign& d, int index, float s0, float s1,
                std::mt19937& rng, const SceneryMaterials& mat);

}  // namespace roadside
}  // namespace gh
