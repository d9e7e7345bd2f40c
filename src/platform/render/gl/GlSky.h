// Draws a view's sky behind what the opaque pass left: a gradient with a sun disc, or a
// panorama texture, on one full-screen triangle at the far plane.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/render/RenderView.h"
#include "platform/render/gl/GlProgram.h"

namespace gh {

class GlTextureCache;

class GlSky {
 public:
  explicit GlSky(bool gles);
  GlSky(const GlSky&) = delete;
  GlSky& operator=(const GlSky&) = delete;
  ~GlSky();

  // One draw call.
  void Draw(const RenderView& view, GlTextureCache& textures, std::uint64_t frame);

 private:
  GlProgram gradient_;
  GlProgram panorama_;
  GLuint emptyVao_ = 0;
};

}  // namespace gh
