// The sun's shadow map: a depth texture sampled with hardware comparison, and the
// light-space matrix fitted around the part of the view that gets shadows.
#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>

namespace gh {

class GlShadowMap {
 public:
  GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;
  ~GlShadowMap();

  // Makes the map `size` pixels square (kept when already so).
  void Resize(int size);
  int Size() const { return size_; }
  GLuint Texture() const { return texture_; }
  GLuint Framebuffer() const { return fbo_; }

  // Light view-projection covering a sphere of `distance` / 2 around the point half that
  // far ahead of the eye, snapped to whole texels so shadows do not shimmer.
  static glm::mat4 Fit(glm::vec3 eye, glm::vec3 forward, glm::vec3 sunDirection, float distance,
                       int size);
  // Maps light clip space to texture space (0..1).
  static glm::mat4 Bias();

 private:
  GLuint texture_ = 0;
  GLuint fbo_ = 0;
  int size_ = 0;
};

}  // namespace gh
