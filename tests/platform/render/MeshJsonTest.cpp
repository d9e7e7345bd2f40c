/*
 * Sends a built mesh through MeshToJson and MeshFromJson and compares the result with the
 * original, then gives the reader a document without normals and a set of malformed ones. A
 * refused document yields a null pointer and one logged error.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshJson.h"

namespace gh {
namespace {

TEST(MeshJson, RoundTripKeepsGeometryAndSubmeshes) {
  MeshBuilder b;
  b.Add(MeshBuilder::Box({1, 2, 3}), glm::mat4(1.f), 0);
  b.Add(MeshBuilder::Cylinder(0.5f, 1.f, 8), glm::mat4(1.f), 1, {1, 0, 0, 1});
  const Mesh original = b.Build("Part");
  const auto back = MeshFromJson(MeshToJson(original), "Part");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->VertexCount(), original.VertexCount());
  EXPECT_EQ(back->indices, original.indices);
  ASSERT_EQ(back->SubMeshCount(), 2u);
  EXPECT_EQ(back->GetSubMesh(1).indexCount, original.GetSubMesh(1).indexCount);
  EXPECT_EQ(back->colours.back(), glm::vec4(1, 0, 0, 1));
}

TEST(MeshJson, NormalsAreComputedWhenMissing) {
  const auto mesh = MeshFromJson(
      {{"positions", {0, 0, 0, 0, 0, 1, 1, 0, 0}}, {"indices", {0, 1, 2}}}, "Triangle");
  ASSERT_NE(mesh, nullptr);
  // The edges from the first corner are (0, 0, 1) and (1, 0, 0). Their cross product is (0, 1, 0),
  // so this winding must give a normal along +Y.
  EXPECT_NEAR(mesh->normals[0].y, 1.f, 1e-5f);
}

TEST(MeshJson, MalformedDataIsRejected) {
  using nlohmann::json;
  // The later cases parse well but contradict themselves: index 5 with three vertices, a submesh
  // of 6 indices out of 3, one uv pair for three vertices.
  const json cases[] = {
      json::array(),
      {{"positions", {0, 0, 0}}},
      {{"positions", {0, 0}}, {"indices", json::array()}},
      {{"positions", {0, 0, "x"}}, {"indices", json::array()}},
      {{"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"indices", {0, 1, 5}}},
      {{"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"indices", {0, 1, -1}}},
      {{"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"indices", {0, 1, 2}}, {"subMeshes", {{0, 6}}}},
      {{"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0}}, {"indices", {0, 1, 2}}, {"uvs", {0, 0}}},
  };
  for (const json& c : cases) {
    // The count runs on across cases, so it is taken just before each call.
    const std::size_t errors = Log::Count(LogLevel::Error, "mesh data 'Bad' rejected");
    EXPECT_EQ(MeshFromJson(c, "Bad"), nullptr) << c.dump();
    EXPECT_EQ(Log::Count(LogLevel::Error, "mesh data 'Bad' rejected"), errors + 1) << c.dump();
  }
}

}  // namespace
}  // namespace gh
