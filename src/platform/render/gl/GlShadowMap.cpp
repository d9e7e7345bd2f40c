/*
 * Keeps a square depth texture with a depth-only framebuffer, and computes the matrices for using
 * them. Casters are drawn with the matrix from Fit; Bias times that matrix takes world positions
 * to the lookup coordinates. Fit needs the map's current size, or its snapping grid will not match
 * the texels.
 */
#include "platform/render/gl/GlShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gh {

GlShadowMap::GlShadowMap() {
  glGenTextures(1, &texture_);
  glGenFramebuffers(1, &fbo_);
  // The size starts at 0, so this does allocate, giving a valid texture to bind before any shadow
  // is drawn.
  Resize(1);
}

GlShadowMap::~GlShadowMap() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
}

void GlShadowMap::Resize(int size) {
  if (size == size_) return;
  size_ = size;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  // A real resize leaves the default framebuffer bound, so bind the drawing target afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 GlShadowMap::Fit(glm::vec3 eye, glm::vec3 forward, glm::vec3 sunDirection, float distance,
                           int size) {
  const float radius = std::max(distance * 0.5f, 1.f);
  const glm::vec3 centre = eye + forward * radius;
  const glm::vec3 dir = glm::normalize(sunDirection);
  // A nearly vertical sun is parallel to the Y axis, which would leave lookAt without a sideways
  // direction.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float back = radius + 100.f;  // casters behind the covered sphere still cast
  glm::mat4 view = glm::lookAt(centre - dir * back, centre, up);
  // Snap the centre to the texel grid.
  const float texel = 2.f * radius / static_cast<float>(std::max(size, 1));
  // Moves the view so the world origin lands on a whole texel. With radius 50 and size 1000 a
  // texel is 0.1, so an origin at 3.14 shifts to 3.1.
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  const glm::vec2 snapped = glm::round(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1.f), glm::vec3(snapped - glm::vec2(origin), 0.f)) * view;
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius);
  return proj * view;
}

glm::mat4 GlShadowMap::Bias() {
  return glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) *
         glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
}

}  // namespace gh
