// Builds one stretch of a location's road as scene objects: the asphalt, shoulders,
// kerbs and pavements with their lane markings, guard rails, the land beside the road,
// the roadside scenery (trees, posts, lamps, billboards, buildings with lit windows) and
// one static collider for the ground and one for the solid scenery (trunks, posts, legs).
// Far away the ground and the rails are drawn from sparser frames. The same stretch always
// comes out the same.
#pragma once

#include <memory>

#include "content/scenes/drive/RoadDesign.h"

namespace gh {

class Material;
class Object;

class RoadSegmentBuilder {
 public:
  explicit RoadSegmentBuilder(std::shared_ptr<const RoadDesign> design);

  // Fills `segment` (at the world origin) with the road from s0 to s1.
  void Build(Object& segment, int index, float s0, float s1) const;
  const RoadDesign& Design() const { return *design_; }

 private:
  struct Materials;
  std::shared_ptr<const RoadDesign> design_;
  std::shared_ptr<Materials> materials_;
};

}  // namespace gh
