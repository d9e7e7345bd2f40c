// The inner-edge info of a static triangle mesh (for each edge shared by two triangles, the
// angle between them), exactly as Bullet's generator finds it, but each triangle is
// compared only with the triangles that share a corner with it, not with every triangle
// whose bounds touch its own: the long strips of land beside a road touch hundreds.
#pragma once

#include <vector>

#include <LinearMath/btVector3.h>

class btStridingMeshInterface;
struct btTriangleInfoMap;

namespace gh {

class MeshEdges {
 public:
  // `corners` holds the mesh's corner positions as `mesh` stores them, three per triangle
  // in triangle order (one part). The result goes into `edges`.
  static void Generate(btStridingMeshInterface& mesh, const std::vector<btVector3>& corners,
                       btTriangleInfoMap& edges);
};

}  // namespace gh
