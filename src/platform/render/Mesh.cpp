/*
 * Holds editable vertex and index arrays and brings them into a consistent state for use. Callers
 * fill the public arrays and then call Commit, which evens out their lengths, checks the indices,
 * rebuilds the bounds and raises the version. RecalculateNormals ends with that same step, so it
 * needs no Commit after it.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include "platform/core/Log.h"

namespace gh {

namespace {
std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::Mesh(std::string name) : name_(std::move(name)), id_(NextMeshId()) {}

// The copy has its own id and a version starting at 1, whereas assignment keeps the id and raises
// the version.
Mesh::Mesh(const Mesh& other)
    : Asset(),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colours(other.colours),
      indices(other.indices),
      subMeshes(other.subMeshes),
      name_(other.name_),
      id_(NextMeshId()),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  colours = other.colours;
  indices = other.indices;
  subMeshes = other.subMeshes;
  name_ = other.name_;
  bounds_ = other.bounds_;
  ++version_;
  return *this;
}

SubMesh Mesh::GetSubMesh(std::size_t index) const {
  // Without explicit submeshes the whole index list acts as submesh 0; other numbers give an empty
  // range.
  if (subMeshes.empty())
    return index == 0 ? SubMesh{0, static_cast<std::uint32_t>(indices.size())} : SubMesh{};
  return index < subMeshes.size() ? subMeshes[index] : SubMesh{};
}

void Mesh::Commit() {
  const std::size_t n = positions.size();
  // Missing attributes are filled with up normals, zero uvs and white, and surplus ones are cut,
  // so each array matches the positions.
  if (normals.size() != n) normals.resize(n, glm::vec3(0.f, 1.f, 0.f));
  if (uvs.size() != n) uvs.resize(n, glm::vec2(0.f));
  if (colours.size() != n) colours.resize(n, glm::vec4(1.f));
  // Drops a trailing partial triangle: 8 indices become 6. The loop below relies on whole triples.
  indices.resize(indices.size() - indices.size() % 3);
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) {
      Log::Error("mesh '", name_, "' has indices past its ", n, " vertices; geometry dropped");
      // One bad index discards all triangles, but the vertices stay and still count towards the
      // bounds.
      indices.clear();
      subMeshes.clear();
      break;
    }
  }
  // Trims ranges to the index list: with 9 indices, start 6 and count 12 become start 6 and count
  // 3.
  for (SubMesh& s : subMeshes) {
    if (s.indexStart > indices.size()) s.indexStart = static_cast<std::uint32_t>(indices.size());
    if (s.indexStart + s.indexCount > indices.size())
      s.indexCount = static_cast<std::uint32_t>(indices.size()) - s.indexStart;
  }
  bounds_ = Bounds{};
  for (const glm::vec3& p : positions) bounds_.Encapsulate(p);
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised on purpose of the sum: its length is twice the triangle's area, so larger
    // faces weigh more in shared vertices.
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    const float len = glm::length(n);
    // Unused vertices and those whose faces cancel out have no direction, so they point up instead
    // of dividing by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0.f, 1.f, 0.f);
  }
  Commit();
}

}  // namespace gh
