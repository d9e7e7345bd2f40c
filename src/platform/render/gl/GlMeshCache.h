// GPU copies of meshes (vertex array, vertex and index buffers), uploaded on first use
// and again when the mesh changes; a copy is freed once its mesh is destroyed, or after it
// went unused for a while.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace gh {

class Mesh;

// Vertex attribute locations shared by every mesh shader.
namespace GlAttrib {
inline constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColour = 3;
inline constexpr GLuint kModel = 4;  // 4..7: the instance's world matrix columns
inline constexpr GLuint kInstanceColour = 8, kInstanceParams = 9, kInstanceEmission = 10;
}  // namespace GlAttrib

struct GlMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  std::uint64_t version = 0;
  std::uint64_t lastUsed = 0;
  std::weak_ptr<const void> alive;  // the mesh's liveness token
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;
  ~GlMeshCache();

  // The up-to-date GPU copy; its vertex array is left bound.
  const GlMesh& Bind(const Mesh& mesh, std::uint64_t frame);
  // Frees copies not used in the last `frames` frames.
  void Evict(std::uint64_t frame, std::uint64_t frames = 600);
  // Frees the copies of meshes that no longer exist; returns how many.
  std::size_t ReleaseDropped();
  std::size_t Size() const { return meshes_.size(); }

 private:
  static void Upload(const Mesh& mesh, GlMesh& gpu);
  static void Free(GlMesh& gpu);
  std::unordered_map<std::uint64_t, GlMesh> meshes_;
};

}  // namespace gh
