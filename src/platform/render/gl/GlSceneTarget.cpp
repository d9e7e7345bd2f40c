/*
 * Lends a view a reduced framebuffer to draw into, then stretches the result over the frame. Get
 * allocates storage on demand and clears it at the first scaled use, and pending_ carries that
 * fact to Resolve, which copies and resets it. Resolve must therefore run after the last scaled
 * Get of a frame and before the next frame's first, or old pixels stay.
 */
#include "platform/render/gl/GlSceneTarget.h"

namespace gh {

GlSceneTarget::~GlSceneTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

GlFrameTarget GlSceneTarget::Get(const GlFrameTarget& frame, float scale) {
  const glm::ivec2 size =
      glm::max(glm::ivec2(glm::round(glm::vec2(frame.size) * scale)), glm::ivec2(1));
  // A scale just under 1 can round back to full size: 0.999 of 400x300 gives 400x300, so the frame
  // itself serves.
  if (scale >= 1.f || size == frame.size) return frame;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
  }
  if (size != size_) {
    size_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  if (!pending_) {
    // Starts the frame's scene the way BeginFrame starts the frame.
    pending_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // glClear obeys the scissor box and write masks, so leftovers from earlier drawing would leave
    // parts uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  return {fbo_, size};
}

void GlSceneTarget::Resolve(const GlFrameTarget& frame) {
  if (!pending_) return;
  pending_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.fbo);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, frame.size.x, frame.size.y, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
}

}  // namespace gh
