// Off-screen framebuffers (RGBA8 colour + depth) for camera target textures and frame
// captures, made on first use and resized with their texture.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>

namespace gh {

class RenderTexture;

struct GlTarget {
  GLuint fbo = 0;
  GLuint colour = 0;  // renderbuffer
  GLuint depth = 0;   // renderbuffer
  glm::ivec2 size{0};
  int depthBits = 0;
  std::uint64_t lastUsed = 0;
};

class GlTargetCache {
 public:
  GlTargetCache() = default;
  GlTargetCache(const GlTargetCache&) = delete;
  GlTargetCache& operator=(const GlTargetCache&) = delete;
  ~GlTargetCache();

  const GlTarget& Get(const RenderTexture& texture, std::uint64_t frame);
  // Drops the framebuffer of a texture that is gone (captures are temporary).
  void Release(const RenderTexture& texture);
  void Evict(std::uint64_t frame, std::uint64_t frames = 120);

 private:
  static void Free(GlTarget& t);
  std::unordered_map<std::uint64_t, GlTarget> targets_;
};

}  // namespace gh
