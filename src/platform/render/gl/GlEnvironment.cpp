/*
 * Turns sky materials into cube maps, cached by material id. Get compares the entry's version and
 * sun key with the current ones, calls Bake only when they differ, and stamps the entry with the
 * frame number. Bake evaluates the sky texel by texel and builds the mip chain of each face by
 * repeated halving. Evict deletes entries whose stamp is too old. Baking, eviction and destruction
 * need a current GL context.
 */
#include "platform/render/gl/GlEnvironment.h"

#include <cmath>
#include <vector>

#include "platform/render/Material.h"

namespace gh {

namespace {

// Direction through texel (u, v in -1..1) of cube face `face` (GL's face order and axes).
glm::vec3 FaceDirection(int face, float u, float v) {
  switch (face) {
    case 0:
      return {1, -v, -u};
    case 1:
      return {-1, -v, u};
    case 2:
      return {u, 1, v};
    case 3:
      return {u, -1, -v};
    case 4:
      return {u, -v, 1};
    default:
      return {-u, -v, -1};
  }
}

// Averages each 2x2 block into one texel, so size must be even. Bake's sizes are powers of two and
// it stops at 1.
std::vector<glm::vec4> Downsample(const std::vector<glm::vec4>& src, int size) {
  const int half = size / 2;
  std::vector<glm::vec4> out(static_cast<std::size_t>(half * half));
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < half; ++x) {
      const auto at = [&](int sx, int sy) { return src[static_cast<std::size_t>(sy * size + sx)]; };
      out[static_cast<std::size_t>(y * half + x)] =
          (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
           at(2 * x + 1, 2 * y + 1)) *
          0.25f;
    }
  return out;
}

}  // namespace

GlEnvironment::~GlEnvironment() {
  for (auto& [id, m] : maps_) glDeleteTextures(1, &m.cube);
}

const GlEnvironmentMap& GlEnvironment::Get(const Material& sky,
                                           std::optional<glm::vec3> sunDirection,
                                           glm::vec3 sunColour, std::uint64_t frame) {
  // A new entry starts with cube 0, which forces its first bake. The returned reference survives
  // later insertions but not the entry's eviction.
  GlEnvironmentMap& map = maps_[sky.Id()];
  // The sun moves rarely; a coarse key keeps a slowly turning sun from re-baking every frame.
  const glm::vec3 dir = sunDirection ? glm::normalize(*sunDirection) : glm::vec3(0.f);
  // Packs rounded direction and colour into one integer per axis, with colour in the thousands.
  // Direction (0, 1, 0) with colour (1, 1, 1) gives y = 50 + 20 * 1000 = 20050.
  const glm::ivec3 key =
      glm::ivec3(glm::round(dir * 50.f)) + glm::ivec3(glm::round(sunColour * 20.f)) * 1000;
  // The texture's version is shifted into the upper 32 bits, so a changed sky texture also causes
  // a bake when the material's own version stands still.
  const std::uint64_t version =
      sky.Version() + (sky.MainTexture() ? sky.MainTexture()->Version() << 32 : 0);
  if (map.cube == 0 || map.version != version || map.sunKey != key) {
    Bake(SkyParams::From(sky, sunDirection, sunColour), map);
    map.version = version;
    map.sunKey = key;
  }
  map.lastUsed = frame;
  return map;
}

void GlEnvironment::Bake(const SkyParams& sky, GlEnvironmentMap& map) {
  ++bakes_;
  if (map.cube == 0) glGenTextures(1, &map.cube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, map.cube);
  // A face of 64 gives log2(64) + 1 = 7 levels: 64, 32, 16, 8, 4, 2, 1.
  map.mipLevels = static_cast<int>(std::log2(kFaceSize)) + 1;
  for (int face = 0; face < 6; ++face) {
    std::vector<glm::vec4> texels(static_cast<std::size_t>(kFaceSize * kFaceSize));
    for (int y = 0; y < kFaceSize; ++y)
      for (int x = 0; x < kFaceSize; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kFaceSize * 2.f - 1.f;
        const float v = (static_cast<float>(y) + 0.5f) / kFaceSize * 2.f - 1.f;
        texels[static_cast<std::size_t>(y * kFaceSize + x)] =
            glm::vec4(EvaluateSky(sky, FaceDirection(face, u, v)), 1.f);
      }
    int size = kFaceSize;
    for (int level = 0; level < map.mipLevels; ++level) {
      glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA16F,
                   size, size, 0, GL_RGBA, GL_FLOAT, texels.data());
      if (size > 1) {
        texels = Downsample(texels, size);
        size /= 2;
      }
    }
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, map.mipLevels - 1);
  map.ambient = AmbientFromSky(sky);
}

void GlEnvironment::Evict(std::uint64_t frame, std::uint64_t frames) {
  for (auto it = maps_.begin(); it != maps_.end();) {
    // Adding on the left avoids unsigned wrap-around while frame is still below frames. With 600,
    // an entry last used in frame 100 stays through 700 and goes at 701.
    if (it->second.lastUsed + frames < frame) {
      glDeleteTextures(1, &it->second.cube);
      it = maps_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace gh
