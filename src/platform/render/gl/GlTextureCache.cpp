/*
 * Maps texture ids to GL copies and keeps them current. Get creates or refreshes a copy by
 * comparing versions and stamps it with the frame; Evict uses that stamp, while ReleaseDropped
 * uses a weak reference to the texture. GL calls run throughout, so the context must be current,
 * in the destructor too.
 */
#include "platform/render/gl/GlTextureCache.h"

#include "platform/render/Texture.h"

namespace gh {

GlTextureCache::GlTextureCache() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t pixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache() {
  for (auto& [id, e] : textures_) glDeleteTextures(1, &e.name);
  glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const Texture* texture, std::uint64_t frame) {
  if (!texture) return white_;
  Entry& e = textures_[texture->Id()];
  if (e.name == 0) e.alive = texture->Liveness();
  // A new entry's version is 0, which could equal the texture's own, so the missing name is tested
  // as well. An upload leaves the texture bound on the active unit.
  if (e.name == 0 || e.version != texture->Version()) Upload(*texture, e);
  e.lastUsed = frame;
  return e.name;
}

void GlTextureCache::Evict(std::uint64_t frame, std::uint64_t frames) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // With 600 frames, a copy last used in frame 100 survives frame 700 and goes in 701. Adding
    // rather than subtracting keeps the unsigned values from wrapping in early frames.
    if (it->second.lastUsed + frames < frame) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t GlTextureCache::ReleaseDropped() {
  std::size_t freed = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.alive.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  return freed;
}

void GlTextureCache::Upload(const Texture& texture, Entry& e) {
  if (e.name == 0) glGenTextures(1, &e.name);
  glBindTexture(GL_TEXTURE_2D, e.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const Image& image = texture.GetImage();
  // Rows go up as they are (top row first): shaders sample at (u, 1 - v).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.Pixels().data());
  const bool mips = texture.Filter() == TextureFilter::Trilinear;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint mag = texture.Filter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  // A mipmap filter is chosen only when the levels were generated; without them the texture would
  // be incomplete and not sample properly.
  const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = texture.Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.version = texture.Version();
}

}  // namespace gh
