#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBuilder.h"

namespace gh {
namespace {

// Volume enclosed by a closed mesh; positive when its triangles face outward.
float SignedVolume(const Mesh& m) {
  // Each triangle forms a tetrahedron with the origin, and the signed volumes add up to the
  // enclosed volume wherever a closed mesh lies. The sum is kept in double because large terms of
  // opposite sign cancel when the mesh is far from the origin.
  double v = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                     c = m.positions[m.indices[i + 2]];
    // The triangle (1,0,0), (0,1,0), (0,0,1) gives a triple product of 1 and so a volume of 1/6;
    // reversing its order gives -1/6.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// Every triangle's winding agrees with its vertex normals.
int MisorientedTriangles(const Mesh& m) {
  int bad = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // The cross product points to the side from which the triangle appears counter-clockwise, and
    // its length is twice the triangle's area.
    const glm::vec3 face =
        glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(face) < 1e-7f) continue;  // degenerate (sphere poles)
    // The sum of the three normals stands for the smooth surface direction. A face at a right
    // angle to it counts as bad too, since the dot product is then zero.
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0.f) ++bad;
  }
  return bad;
}

// One row of the table: how to make the shape and what it must measure. The maker is a function,
// so the mesh is built inside the test that uses it, not while the table is set up.
struct ShapeCase {
  const char* name;
  std::function<Mesh()> make;
  std::size_t vertices;
  glm::vec3 boundsSize;
  float volume;  // 0: open surface, not checked
  float volumeTolerance;
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, CountsNormalsBoundsAndWinding) {
  const ShapeCase& c = GetParam();
  const Mesh m = c.make();
  EXPECT_EQ(m.VertexCount(), c.vertices);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
  // This has to come before the winding and volume checks, which index positions and normals with
  // these values unchecked. The assertion ends the test at the first bad index.
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.VertexCount());
  const glm::vec3 size = m.GetBounds().Size();
  EXPECT_NEAR(size.x, c.boundsSize.x, 1e-3f);
  EXPECT_NEAR(size.y, c.boundsSize.y, 1e-3f);
  EXPECT_NEAR(size.z, c.boundsSize.z, 1e-3f);
  EXPECT_EQ(MisorientedTriangles(m), 0);
  if (c.volume > 0.f) {
    EXPECT_NEAR(SignedVolume(m), c.volume, c.volumeTolerance);
  }
}

// The L covers 2 by 1 plus 1 by 1, an area of 3, so extruding it by 3 encloses a volume of 9. Its
// inner corner at (1,1) makes the caps concave, so a simple fan from an arbitrary corner would not
// do.
const std::vector<glm::vec2> kLProfile = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
// The same L walked clockwise: the builder must fix the orientation itself.
const std::vector<glm::vec2> kLProfileClockwise = {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};
// A wheel rim-like profile: radius, height from bottom to top on the outside.
const std::vector<glm::vec2> kLatheProfile = {{0.5f, -0.5f}, {0.5f, 0.5f}, {0.3f, 0.5f}};

// Round shapes need one more column than they have segments, because the first and last columns
// share positions: 64 segments give 65 columns. The torus therefore has 65 * 25 vertices and the
// sphere 49 * 33. Each L extrusion has 6 sides of 4 vertices and 2 caps of 6, which makes 36.
// Curved volumes come from the exact formulas, so their tolerances leave room for the flat facets,
// which enclose slightly less.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshShapes,
    ::testing::Values(ShapeCase{"Box",
                                [] {
                                  // 24 vertices are 4 for each of the 6 faces: corners are not
                                  // shared, because each face needs its own flat normal.
                                  return MeshBuilder::Box({2, 1, 4});
                                },
                                24,
                                {2, 1, 4},
                                8.f,
                                1e-4f},
                      ShapeCase{"RoundedBox",
                                [] {
                                  // Shrinking the box by the radius on each side leaves 1.5 by 0.5
                                  // by 3.5, or 2.625. The face slabs add 3.875, the quarter
                                  // cylinders along the edges about 1.080 and the corner pieces,
                                  // together one sphere, about 0.065. The sum is about 7.645.
                                  return MeshBuilder::RoundedBox({2, 1, 4}, 0.25f, 3);
                                },
                                6 * 8 * 8,
                                {2, 1, 4},
                                7.6453f,
                                0.08f},  // inner box swept by the radius
                      ShapeCase{"Cylinder",
                                [] { return MeshBuilder::Cylinder(0.5f, 2.f, 64); },
                                65 * 2 + 2 * 66,
                                {1, 2, 1},
                                3.14159f * 0.25f * 2.f,
                                0.01f},
                      ShapeCase{"Torus",
                                [] { return MeshBuilder::Torus(1.f, 0.25f, 64, 24); },
                                65 * 25,
                                {2.5f, 0.5f, 2.5f},
                                2 * 3.14159f * 3.14159f * 1.f * 0.0625f,
                                0.02f},
                      ShapeCase{"Sphere",
                                [] { return MeshBuilder::Sphere(1.f, 48, 32); },
                                49 * 33,
                                {2, 2, 2},
                                4.f / 3.f * 3.14159f,
                                0.03f},
                      ShapeCase{"Plane",
                                [] {
                                  // 5 by 2 cells need 6 by 3 vertices. The plane is flat and open,
                                  // so the volume of 0 in its row skips the volume check.
                                  return MeshBuilder::Plane({10, 4}, {5, 2});
                                },
                                6 * 3,
                                {10, 0, 4},
                                0.f,
                                0.f},
                      ShapeCase{"ExtrudeConcave",
                                [] { return MeshBuilder::Extrude(kLProfile, 3.f, Axis::X); },
                                6 * 4 + 2 * 6,
                                {3, 2, 2},
                                3.f * 3.f,
                                1e-3f},
                      ShapeCase{
                          "ExtrudeClockwise",
                          [] { return MeshBuilder::Extrude(kLProfileClockwise, 1.f, Axis::Z); },
                          6 * 4 + 2 * 6,
                          {2, 2, 1},
                          3.f,
                          1e-3f},
                      ShapeCase{"Lathe",
                                [] { return MeshBuilder::Lathe(kLatheProfile, 16); },
                                2 * 2 * 17,
                                {1, 1, 1},
                                0.f,
                                0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilder, RoundedBoxCornersAreRound) {
  const Mesh m = MeshBuilder::RoundedBox({2, 2, 2}, 0.5f, 4);
  // No vertex sits on the sharp corner of the unrounded box.
  float farthest = 0.f;
  for (const glm::vec3& p : m.positions) farthest = std::max(farthest, glm::length(p));
  // The farthest points lie on the corner spheres: their centres are at 0.5 on each axis, 0.866
  // from the origin, and the radius adds 0.5, giving about 1.366. The sharp corner would be at
  // about 1.732.
  EXPECT_NEAR(farthest, std::sqrt(3.f) * 0.5f + 0.5f, 1e-3f);
  EXPECT_LT(farthest, std::sqrt(3.f) - 0.1f);
}

TEST(MeshBuilder, ExtrudeHardCornersKeepFlatNormals) {
  const Mesh m = MeshBuilder::Extrude(kLProfile, 1.f, Axis::Z);
  // Right angles are sharper than the crease: every side normal is axis-aligned.
  for (std::size_t i = 0; i < 6 * 4; ++i) {
    // The side vertices come first, 4 for each of the 6 edges, so the loop stops before the caps.
    // A unit normal lies along an axis exactly when its largest component is 1.
    const glm::vec3 n = m.normals[i];
    EXPECT_NEAR(std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}), 1.f, 1e-5f) << i;
  }
}

TEST(MeshBuilder, MergePlacesPartsInSubmeshesWithTransformsAndColours) {
  const Mesh box = MeshBuilder::Box({1, 1, 1});
  MeshBuilder b;
  b.Add(box, glm::translate(glm::mat4(1.f), {5, 0, 0}), 1, {1, 0, 0, 1});
  b.Add(box, glm::mat4(1.f), 0);
  b.Add(box, glm::scale(glm::mat4(1.f), {-1, 1, 1}), 0);  // mirrored: winding must flip
  const Mesh m = b.Build("Car");
  ASSERT_EQ(m.SubMeshCount(), 2u);
  // Submeshes are packed by index, not in the order of the Add calls: the two boxes for submesh 0
  // fill indices 0 to 71, although the box for submesh 1 was added first.
  EXPECT_EQ(m.GetSubMesh(0).indexCount, 72u);
  EXPECT_EQ(m.GetSubMesh(1).indexStart, 72u);
  EXPECT_EQ(m.GetSubMesh(1).indexCount, 36u);
  EXPECT_EQ(m.VertexCount(), 72u);
  // The box moved to x = 5 reaches half its width further, to 5.5.
  EXPECT_NEAR(m.GetBounds().max.x, 5.5f, 1e-5f);
  EXPECT_EQ(MisorientedTriangles(m), 0);
  // Three unit boxes give 3. If the mirrored one kept its winding, it would count as -1 and the
  // sum would be 1.
  EXPECT_NEAR(SignedVolume(m), 3.f, 1e-4f);
  // The red part is the last one added to submesh 1, i.e. vertices of that range.
  const std::uint32_t v = m.indices[m.GetSubMesh(1).indexStart];
  EXPECT_EQ(m.colours[v], glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m.colours[m.indices[0]], glm::vec4(1.f));
}

TEST(MeshBuilder, CoarseBuildSwapsOnlyThePartsGivenAStandIn) {
  const Mesh ball = MeshBuilder::Sphere(0.5f, 9, 7), coarseBall = MeshBuilder::Sphere(0.5f, 5, 4);
  const Mesh box = MeshBuilder::Box({1, 1, 1});
  MeshBuilder b;
  const glm::mat4 there = glm::translate(glm::mat4(1.f), {0, 3, 0});
  b.Add(ball, coarseBall, there, 1, {0, 1, 0, 1});
  b.Add(box, glm::mat4(1.f), 0);
  const Mesh fine = b.Build(), coarse = b.BuildCoarse();
  ASSERT_EQ(coarse.SubMeshCount(), fine.SubMeshCount());
  EXPECT_EQ(coarse.GetSubMesh(0).indexCount, fine.GetSubMesh(0).indexCount);  // the box stays
  EXPECT_EQ(fine.GetSubMesh(1).indexCount, ball.indices.size());
  EXPECT_EQ(coarse.GetSubMesh(1).indexCount, coarseBall.indices.size());
  // The stand-in is placed and tinted as its part is.
  const std::uint32_t v = coarse.indices[coarse.GetSubMesh(1).indexStart];
  EXPECT_EQ(coarse.colours[v], glm::vec4(0, 1, 0, 1));
  EXPECT_NEAR(coarse.GetBounds().max.y, 3.5f, 1e-5f);
  EXPECT_EQ(MisorientedTriangles(coarse), 0);
}

TEST(MeshBuilder, CoarseLevelsTakeEachPartsStandInOfThatLevelOrItsLast) {
  const Mesh ball = MeshBuilder::Sphere(0.5f, 9, 7), far = MeshBuilder::Sphere(0.5f, 6, 4),
             farthest = MeshBuilder::Sphere(0.5f, 5, 3), nothing("Nothing");
  const Mesh box = MeshBuilder::Box({1, 1, 1}), post = MeshBuilder::Box({0.1f, 1, 0.1f});
  MeshBuilder b;
  b.Add(ball, {std::cref(far), std::cref(farthest)}, glm::mat4(1.f), 0, glm::vec4(1.f));
  b.Add(box, glm::mat4(1.f), 0);  // no stand-in
  // The post stands in for itself at level 0 and is replaced by an empty mesh at level 1, which is
  // how a part disappears from a coarser level.
  b.Add(post, {std::cref(post), std::cref(nothing)}, glm::mat4(1.f), 1, glm::vec4(1.f));
  b.Add(box, far, glm::mat4(1.f), 1, glm::vec4(1.f));  // one level only
  const auto count = [](const Mesh& m, std::size_t sub) { return m.GetSubMesh(sub).indexCount; };
  const Mesh fine = b.Build(), level0 = b.BuildCoarse(), level1 = b.BuildCoarse("L1", 1),
             level5 = b.BuildCoarse("L5", 5);
  EXPECT_EQ(count(fine, 0), ball.indices.size() + box.indices.size());
  EXPECT_EQ(count(fine, 1), post.indices.size() + box.indices.size());
  EXPECT_EQ(count(level0, 0), far.indices.size() + box.indices.size());
  EXPECT_EQ(count(level0, 1), post.indices.size() + far.indices.size());
  EXPECT_EQ(count(level1, 0), farthest.indices.size() + box.indices.size());
  EXPECT_EQ(count(level1, 1), far.indices.size());  // the post is left out
  EXPECT_EQ(count(level5, 0), count(level1, 0));
  // Coarse meshes keep the submesh layout of the fine one, so the same material slots fit either.
  EXPECT_EQ(level1.SubMeshCount(), fine.SubMeshCount());
  EXPECT_EQ(MisorientedTriangles(level1), 0);
}

TEST(Mesh, CommitRejectsIndicesPastTheVertices) {
  Mesh m("Broken");
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Three vertices allow the indices 0 to 2, so the 7 points past the end.
  m.indices = {0, 1, 7};
  const auto before = m.Version();
  m.Commit();
  // One bad index discards the whole index list, not just its triangle. The vertices stay, and
  // Commit fills in one normal and one colour for each of them.
  EXPECT_TRUE(m.indices.empty());
  EXPECT_GT(m.Version(), before);
  EXPECT_EQ(m.normals.size(), 3u);
  EXPECT_EQ(m.colours.size(), 3u);
}

TEST(Mesh, CopiesHaveTheirOwnIdentity) {
  const Mesh a = MeshBuilder::Box({1, 1, 1});
  const Mesh b = a;
  // The copy has equal contents but a new id, so the two can be told apart by id.
  EXPECT_NE(a.Id(), b.Id());
  EXPECT_EQ(a.VertexCount(), b.VertexCount());
}

}  // namespace
}  // namespace gh
