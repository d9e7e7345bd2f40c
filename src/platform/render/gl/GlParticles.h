// Draws a view's particle billboards, each batch sorted back to front, blended or added;
// untextured ones show the built-in soft puff.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/RenderView.h"
#include "platform/render/gl/GlProgram.h"

namespace gh {

class GlTextureCache;
class Texture;

class GlParticles {
 public:
  explicit GlParticles(bool gles);
  GlParticles(const GlParticles&) = delete;
  GlParticles& operator=(const GlParticles&) = delete;
  ~GlParticles();

  // `fog` is the fog's mode code, density, start and end. Returns the draw calls and adds
  // the particles drawn to `particles`.
  int Draw(const RenderView& view, const glm::vec4& fog, GlTextureCache& textures,
           std::uint64_t frame, int& particles);

 private:
  GlProgram textured_;
  GlProgram puff_;  // the soft round puff of untextured particles, worked out per pixel
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
  std::vector<std::uint32_t> order_;
  std::vector<float> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace gh
