// Triangle geometry: positions, normals, texture coordinates, vertex colours and
// indices, split into submeshes (one per material slot of the renderer that draws it).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/render/Bounds.h"

namespace gh {

struct SubMesh {
  std::uint32_t indexStart = 0;  // first index of the range
  std::uint32_t indexCount = 0;  // a multiple of 3
};

class Mesh : public Asset {
 public:
  Mesh();
  explicit Mesh(std::string name);
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Unique per mesh in the process; a backend keys its GPU copy by it.
  std::uint64_t Id() const { return id_; }
  // Grows whenever the geometry changes, so a backend knows to upload again.
  std::uint64_t Version() const { return version_; }
  // Expires when this mesh is destroyed, so a backend can free its GPU copy at once.
  std::weak_ptr<const void> Liveness() const { return alive_; }

  // --- vertex streams (normals, uvs and colours are filled with defaults when shorter)
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colours;  // multiplied into the material colour; white by default
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> subMeshes;  // empty means one submesh of every index

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  std::size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
  SubMesh GetSubMesh(std::size_t index) const;

  // Call after editing the streams: fills missing streams, recomputes bounds, bumps the
  // version. Indices past the vertex count are dropped with a log line.
  void Commit();
  // Smooth normals from the triangles (area weighted), then Commit.
  void RecalculateNormals();
  const Bounds& GetBounds() const { return bounds_; }

 private:
  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);  // never copied
  Bounds bounds_;
};

}  // namespace gh
