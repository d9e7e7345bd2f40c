/*
 * Keeps a framebuffer with colour and depth renderbuffers for each render texture id. Get builds
 * or rebuilds it on demand and stamps the frame, and Evict frees those left unused for too long.
 * The GL context must still be current when the cache is destroyed.
 */
#include "platform/render/gl/GlTargetCache.h"

#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"

namespace gh {

GlTargetCache::~GlTargetCache() {
  for (auto& [id, t] : targets_) Free(t);
}

const GlTarget& GlTargetCache::Get(const RenderTexture& texture, std::uint64_t frame) {
  GlTarget& t = targets_[texture.Id()];
  const glm::ivec2 size(texture.Width(), texture.Height());
  // A zero fbo marks an entry just inserted by the lookup. Rebuilding loses the old pixels and
  // changes the bindings, whereas a hit binds nothing, so callers must bind the result themselves.
  if (t.fbo == 0 || t.size != size || t.depthBits != texture.DepthBits()) {
    Free(t);
    glGenFramebuffers(1, &t.fbo);
    glGenRenderbuffers(1, &t.colour);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER,
                          texture.DepthBits() <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                          size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // The entry is kept even then, so the message is not repeated on every call.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("off-screen target ", size.x, "x", size.y, " is incomplete");
    t.size = size;
    t.depthBits = texture.DepthBits();
  }
  t.lastUsed = frame;
  return t;
}

void GlTargetCache::Release(const RenderTexture& texture) {
  auto it = targets_.find(texture.Id());
  if (it == targets_.end()) return;
  Free(it->second);
  targets_.erase(it);
}

void GlTargetCache::Evict(std::uint64_t frame, std::uint64_t frames) {
  for (auto it = targets_.begin(); it != targets_.end();) {
    // Adding avoids unsigned wrap-around in early frames. With 120 frames, a target last used at
    // 100 survives frame 220 and goes at 221.
    if (it->second.lastUsed + frames < frame) {
      Free(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlTargetCache::Free(GlTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.colour) glDeleteRenderbuffers(1, &t.colour);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroed names let Get see that a rebuild is needed.
  t = {};
}

}  // namespace gh
