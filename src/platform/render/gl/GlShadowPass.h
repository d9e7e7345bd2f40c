// Draws the sun's shadow map for a view: the opaque items that cast shadows and reach the
// map, depth only, with a slope bias against acne. The map is kept while its casters and
// light matrix stay those of the last map drawn.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include "platform/render/gl/GlBatches.h"

#include "platform/render/RenderView.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShadowMap.h"

namespace gh {

class GlMeshCache;

class GlShadowPass {
 public:
  explicit GlShadowPass(bool gles);

  // Whether a view gets a shadow map at all.
  static bool Wanted(const RenderView& view);
  // Forgets the last view's map, for a view that draws none.
  void Reset() { drawn_ = false; }
  // Draws the map into `batches` (which it rebuilds); with no caster in reach the view
  // goes without shadows.
  void Draw(const RenderView& view, GlBatches& batches, GlMeshCache& meshes, std::uint64_t frame,
            RenderStats& stats);

  bool Drawn() const { return drawn_; }
  const GlShadowMap& Map() const { return map_; }
  // World to shadow map texture space (0..1) of the last map drawn.
  const glm::mat4& Matrix() const { return matrix_; }

 private:
  GlProgram depth_;
  GlShadowMap map_;
  glm::mat4 matrix_{1.f};
  bool drawn_ = false;
  // What the map holds (once `held_`): its casters and light matrix.
  bool held_ = false;
  GlBatches::Snapshot casters_;
  glm::mat4 light_{0.f};
};

}  // namespace gh
