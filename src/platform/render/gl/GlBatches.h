// A pass's draw items grouped into instanced draws: items that share mesh, submesh,
// texture, winding and lights go in one batch, their per-instance data in one stream buffer.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/RenderView.h"

namespace gh {

class GlMeshCache;
class GlSceneLighting;
class GlTextureCache;

class GlBatches {
 public:
  GlBatches();
  GlBatches(const GlBatches&) = delete;
  GlBatches& operator=(const GlBatches&) = delete;
  ~GlBatches();

  // With `merge` equal items anywhere in the list share a batch, drawn front to back;
  // without it only runs of equal neighbours do, so the list's order holds. `lighting` (its
  // view set) says which lights and shadows reach each batch.
  void BuildScene(const std::vector<DrawItem>& items, bool merge, const GlSceneLighting& lighting);
  // Only items that cast shadows, whose bounds reach the shadow map of `lightSpace` (its
  // light matrix) and start within `distance` of the eye.
  void BuildCasters(const std::vector<DrawItem>& items, const glm::mat4& lightSpace,
                    float distance);
  bool Empty() const { return batches_.empty(); }
  // What the built batches draw: the meshes (with their versions), submeshes and counts,
  // and every instance's model matrix.
  struct Snapshot {
    std::vector<std::uint64_t> keys;
    std::vector<glm::mat4> models;
    // Same meshes, and no model matrix entry further from the other's than `tolerance`.
    bool Near(const Snapshot& other, float tolerance) const;
  };
  Snapshot Take() const;
  // Sends the instances built to the GPU; before either draw.
  void Upload();
  void Draw(GlMeshCache& meshes, GlTextureCache& textures, GlSceneLighting& lighting,
            std::uint64_t frame, RenderStats& stats);
  // Depth only, with whatever program is current.
  void DrawDepth(GlMeshCache& meshes, std::uint64_t frame, RenderStats& stats);

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 colour;
    glm::vec4 params;  // metallic, glossiness, receives shadows
    glm::vec4 emission;
  };
  struct Batch {
    const DrawItem* first;  // submesh and material of the whole batch
    const Mesh* mesh;       // what it draws: first's mesh, or its shadow stand-in
    bool mirrored;
    std::size_t start;  // into instances_
    std::size_t count;
    bool shadowed = true;      // some instance receives shadows within the shadow distance
    std::uint32_t lights = 0;  // the view's point and spot lights reaching it, one bit each
  };

  // Shadow casters when `lighting` is null.
  void Build(const std::vector<DrawItem>& items, bool merge, const GlSceneLighting* lighting,
             const glm::mat4* casterSpace, float casterDistance);
  void BindInstances(std::size_t start);
  // Depth only when `lighting` is null.
  void DrawAll(GlMeshCache& meshes, GlTextureCache* textures, GlSceneLighting* lighting,
               std::uint64_t frame, RenderStats& stats);

  GLuint instanceVbo_ = 0;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
};

}  // namespace gh
