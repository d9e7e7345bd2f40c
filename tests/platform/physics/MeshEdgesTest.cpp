// The inner-edge info from corner-sharing neighbours matches Bullet's own generator entry
// for entry, on meshes with the edges a road has: seams between strips built of their own
// vertices, bends up and down, a kerb's upright face, and a sliver.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/MeshEdges.h"

namespace gh {
namespace {

using Corners = std::vector<btVector3>;

// Strips across [edges[k], edges[k + 1]] along z, each with its own vertices, the height a
// function of the point; a step in `edges` (two equal entries) makes an upright face.
Corners Strips(const std::vector<float>& edges, const std::vector<float>& heights, int rows,
               const std::function<float(float, float)>& ground) {
  Corners out;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    for (int j = 0; j < rows; ++j) {
      const float z0 = 5.f * static_cast<float>(j), z1 = z0 + 5.f;
      auto at = [&](std::size_t e, float z) {
        return btVector3(edges[e], ground(edges[e], z) + heights[e], z);
      };
      const btVector3 a = at(k, z0), b = at(k + 1, z0), c = at(k + 1, z1), d = at(k, z1);
      out.insert(out.end(), {a, d, b, b, d, c});
    }
  }
  return out;
}

struct Generated {
  btTriangleMesh mesh{true, false};
  btTriangleInfoMap edges;
};

void Fill(Generated& g, const Corners& corners) {
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    g.mesh.addTriangle(corners[i], corners[i + 1], corners[i + 2], false);
}

void ExpectSameAsBullet(const Corners& corners, const std::string& name) {
  Generated ours, theirs;
  Fill(ours, corners);
  Fill(theirs, corners);
  MeshEdges::Generate(ours.mesh, corners, ours.edges);
  btBvhTriangleMeshShape shape(&theirs.mesh, true, true);
  btGenerateInternalEdgeInfo(&shape, &theirs.edges);
  ASSERT_GT(theirs.edges.size(), 0) << name;
  EXPECT_EQ(ours.edges.size(), theirs.edges.size()) << name;
  const int count = static_cast<int>(corners.size() / 3);
  for (int t = 0; t < count; ++t) {
    const btTriangleInfo* a = ours.edges.find(btHashInt(t));
    const btTriangleInfo* b = theirs.edges.find(btHashInt(t));
    ASSERT_EQ(a == nullptr, b == nullptr) << name << " triangle " << t;
    if (!a) continue;
    EXPECT_EQ(a->m_flags, b->m_flags) << name << " triangle " << t;
    EXPECT_EQ(a->m_edgeV0V1Angle, b->m_edgeV0V1Angle) << name << " triangle " << t;
    EXPECT_EQ(a->m_edgeV1V2Angle, b->m_edgeV1V2Angle) << name << " triangle " << t;
    EXPECT_EQ(a->m_edgeV2V0Angle, b->m_edgeV2V0Angle) << name << " triangle " << t;
  }
}

TEST(MeshEdgesTest, MatchesBulletsGeneratorOnRoadLikeMeshes) {
  const auto flat = [](float, float) { return 0.f; };
  const auto rolling = [](float x, float z) {
    return 0.8f * std::sin(z * 0.07f) + 0.02f * x * x * 0.01f + 0.3f * std::cos(x * 0.05f);
  };
  const auto crest = [](float x, float z) { return std::abs(z - 50.f) * -0.08f + x * 0.01f; };
  const std::vector<float> land = {-150.f, -70.f, -30.f, -12.f, -4.f, -1.f, 0.f,
                                   7.f,    8.f,   9.f,   12.f,  30.f, 70.f, 150.f};
  ExpectSameAsBullet(Strips(land, std::vector<float>(land.size(), 0.f), 20, flat), "flat land");
  ExpectSameAsBullet(Strips(land, std::vector<float>(land.size(), 0.f), 20, rolling), "rolling");
  ExpectSameAsBullet(Strips(land, std::vector<float>(land.size(), 0.f), 20, crest), "crest");
  // A road with kerbs: an upright face from the road up to each pavement.
  const std::vector<float> kerbs = {-12.f, -7.f, -7.f, 7.f, 7.f, 12.f};
  const std::vector<float> raised = {0.15f, 0.15f, 0.f, 0.f, 0.15f, 0.15f};
  ExpectSameAsBullet(Strips(kerbs, raised, 20, rolling), "kerbs");
  // A sliver strip a hair wide between two others, and a valley folded up at the sides.
  const std::vector<float> sliver = {-10.f, -3.f, -3.f + 1e-3f, 10.f};
  const auto valley = [](float x, float) { return std::abs(x) * 0.3f; };
  ExpectSameAsBullet(Strips(sliver, std::vector<float>(sliver.size(), 0.f), 8, valley), "sliver");
}

}  // namespace
}  // namespace gh
