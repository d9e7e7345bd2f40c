// Draws UI quads (tinted images and distance-field glyphs) in as few draw calls as the
// textures and kinds allow: screen canvases over the frame, world canvases inside the 3D
// view. Images and glyphs have a program each, so no pixel pays for both.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/render/RenderView.h"
#include "platform/render/gl/GlProgram.h"

namespace gh {

class GlTextureCache;

class GlOverlay {
 public:
  explicit GlOverlay(bool gles);
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;
  ~GlOverlay();

  // Draws `quads` in order with `matrix` (pixels or world to clip space). Returns the
  // number of draw calls.
  int Draw(std::span<const OverlayQuad> quads, const glm::mat4& matrix, GlTextureCache& textures,
           std::uint64_t frame, bool worldSpace);

 private:
  void EnsureIndices(std::size_t quads);

  GlProgram images_;
  GlProgram glyphs_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
  std::size_t indexQuads_ = 0;
  std::vector<float> vertices_;
};

}  // namespace gh
