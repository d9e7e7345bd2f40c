/*
 * Keeps one vertex array with its vertex and index buffers per mesh id, filled on first bind and
 * refilled when the mesh's version changes. Bind stamps entries with the frame; Evict frees those
 * idle too long, ReleaseDropped those whose mesh is gone. The destructor also makes GL calls, so
 * the context must still be current then.
 */
#include "platform/render/gl/GlMeshCache.h"

#include <vector>

#include "platform/render/Mesh.h"

namespace gh {

GlMeshCache::~GlMeshCache() {
  for (auto& [id, gpu] : meshes_) Free(gpu);
}

const GlMesh& GlMeshCache::Bind(const Mesh& mesh, std::uint64_t frame) {
  GlMesh& gpu = meshes_[mesh.Id()];
  if (gpu.vao == 0) gpu.alive = mesh.Liveness();
  if (gpu.vao == 0 || gpu.version != mesh.Version()) Upload(mesh, gpu);
  gpu.lastUsed = frame;
  glBindVertexArray(gpu.vao);
  return gpu;
}

void GlMeshCache::Evict(std::uint64_t frame, std::uint64_t frames) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Adding avoids unsigned wrap-around in early frames. With frames = 600, an entry last used at
    // 100 survives frame 700 and goes at 701.
    if (it->second.lastUsed + frames < frame) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t GlMeshCache::ReleaseDropped() {
  std::size_t freed = 0;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.alive.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  return freed;
}

void GlMeshCache::Upload(const Mesh& mesh, GlMesh& gpu) {
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  const std::size_t n = mesh.positions.size();
  std::vector<float> data;
  data.reserve(n * 12);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 p = mesh.positions[i];
    // Normals, uvs and colours may be shorter than positions: the gaps become up, zero and white.
    const glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.f);
    const glm::vec4 c = i < mesh.colours.size() ? mesh.colours[i] : glm::vec4(1.f);
    data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound first; Bind then needs only the
  // vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = 12 * sizeof(float);
  auto attrib = [&](GLuint loc, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  attrib(GlAttrib::kPosition, 3, 0);
  attrib(GlAttrib::kNormal, 3, 3);
  attrib(GlAttrib::kUv, 2, 6);
  attrib(GlAttrib::kColour, 4, 8);
  // Advances once per instance. The pointers are left to GlBatches::BindInstances, because they
  // depend on where each batch starts.
  for (GLuint loc = GlAttrib::kModel; loc <= GlAttrib::kInstanceEmission; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  gpu.version = mesh.Version();
}

void GlMeshCache::Free(GlMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  // Zeroed names make a second Free harmless.
  gpu = {};
}

}  // namespace gh
