// GPU copies of textures (RGBA8 with mipmaps when trilinear), uploaded on first use and
// again when the texture changes; a white texture stands in for "none". A copy is freed once
// its texture is destroyed, or after it went unused for a while.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace gh {

class Texture;

class GlTextureCache {
 public:
  GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;
  ~GlTextureCache();

  // The GL name of an up-to-date copy (white for null).
  GLuint Get(const Texture* texture, std::uint64_t frame);
  void Evict(std::uint64_t frame, std::uint64_t frames = 600);
  // Frees the copies of textures that no longer exist; returns how many.
  std::size_t ReleaseDropped();
  std::size_t Size() const { return textures_.size(); }

 private:
  struct Entry {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    std::weak_ptr<const void> alive;
  };
  static void Upload(const Texture& texture, Entry& entry);
  std::unordered_map<std::uint64_t, Entry> textures_;
  GLuint white_ = 0;
};

}  // namespace gh
