#include "platform/physics/MeshEdges.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gh {

namespace {

// Bullet's generator asks its shape for the triangles within each triangle's bounds, one
// triangle after the other. This shape answers with that triangle's corner-sharing
// neighbours; a query it does not recognise gets every triangle whose bounds touch it, as
// the tree would give. The generator's own test then decides which edges are shared.
class NeighbourShape : public btBvhTriangleMeshShape {
 public:
  NeighbourShape(btStridingMeshInterface& mesh, const std::vector<btVector3>& corners,
                 btScalar equalDistanceSquared)
      : btBvhTriangleMeshShape(&mesh, true, false), corners_(corners) {
    FindNeighbours(equalDistanceSquared);
  }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& lo,
                           const btVector3& hi) const override {
    const int count = static_cast<int>(corners_.size() / 3);
    if (next_ < count && TightAround(next_, lo, hi)) {
      const int t = next_++;
      for (int k = first_[t]; k < first_[t + 1]; ++k) Report(callback, neighbours_[k]);
      return;
    }
    for (int t = 0; t < count; ++t) {
      btVector3 tlo, thi;
      Bounds(t, tlo, thi);
      if (TestAabbAgainstAabb2(tlo, thi, lo, hi)) Report(callback, t);
    }
  }

 private:
  void Bounds(int t, btVector3& lo, btVector3& hi) const {
    lo = hi = corners_[3 * t];
    for (int i = 1; i < 3; ++i) {
      lo.setMin(corners_[3 * t + i]);
      hi.setMax(corners_[3 * t + i]);
    }
  }

  // The generator's query for triangle `t` is that triangle's own bounds.
  bool TightAround(int t, const btVector3& lo, const btVector3& hi) const {
    btVector3 tlo, thi;
    Bounds(t, tlo, thi);
    constexpr btScalar kSlack = 1e-3f;
    for (int a = 0; a < 3; ++a)
      if (std::abs(tlo[a] - lo[a]) > kSlack || std::abs(thi[a] - hi[a]) > kSlack) return false;
    return true;
  }

  void Report(btTriangleCallback* callback, int t) const {
    btVector3 triangle[3] = {corners_[3 * t], corners_[3 * t + 1], corners_[3 * t + 2]};
    callback->processTriangle(triangle, 0, t);
  }

  // Corners sorted along a slanted axis: two corners within the equal distance lie within
  // that distance along it, so each corner is compared with a short run of its neighbours.
  // A triangle is a neighbour where at least two pairs of corners meet, as the generator
  // needs for a shared edge; the looser distance here only adds candidates.
  void FindNeighbours(btScalar equalDistanceSquared) {
    const btVector3 axis = btVector3(0.5377f, 0.2186f, 0.8143f).normalized();
    const btScalar reach = std::sqrt(equalDistanceSquared) * 2.f;
    const btScalar near = reach * reach;
    const int n = static_cast<int>(corners_.size());
    std::vector<std::pair<btScalar, int>> sorted(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) sorted[i] = {corners_[i].dot(axis), i};
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> rank(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rank[sorted[i].second] = i;
    const int count = n / 3;
    first_.assign(static_cast<std::size_t>(count) + 1, 0);
    neighbours_.clear();
    std::vector<std::pair<int, int>> met;  // (triangle, corner pairs that meet)
    auto meet = [&](int t, int corner, int k) {
      const int other = sorted[k].second;
      if (other / 3 == t || corners_[corner].distance2(corners_[other]) > near) return;
      for (auto& [u, pairs] : met)
        if (u == other / 3) {
          ++pairs;
          return;
        }
      met.push_back({other / 3, 1});
    };
    for (int t = 0; t < count; ++t) {
      met.clear();
      for (int corner = 3 * t; corner < 3 * t + 3; ++corner) {
        const int r = rank[corner];
        const btScalar along = sorted[r].first;
        for (int k = r - 1; k >= 0 && along - sorted[k].first <= reach; --k) meet(t, corner, k);
        for (int k = r + 1; k < n && sorted[k].first - along <= reach; ++k) meet(t, corner, k);
      }
      std::sort(met.begin(), met.end());
      for (const auto& [u, pairs] : met)
        if (pairs >= 2) neighbours_.push_back(u);
      first_[t + 1] = static_cast<int>(neighbours_.size());
    }
  }

  const std::vector<btVector3>& corners_;
  std::vector<int> first_;       // the neighbours of triangle t: [first_[t], first_[t + 1])
  std::vector<int> neighbours_;  // in ascending order per triangle
  mutable int next_ = 0;
};

}  // namespace

void MeshEdges::Generate(btStridingMeshInterface& mesh, const std::vector<btVector3>& corners,
                         btTriangleInfoMap& edges) {
  NeighbourShape shape(mesh, corners, edges.m_equalVertexThreshold);
  btGenerateInternalEdgeInfo(&shape, &edges);
  shape.setTriangleInfoMap(nullptr);
}

}  // namespace gh
