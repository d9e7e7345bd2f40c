// Baked environments: a sky material (with the sun) turned into a small HDR cube map with
// blurrier mip levels for rougher surfaces, plus the ambient colours from it. Baked on
// the CPU when the material or the sun changes.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <unordered_map>

#include "platform/render/SkyModel.h"

namespace gh {

class Material;

struct GlEnvironmentMap {
  GLuint cube = 0;
  int mipLevels = 1;
  AmbientColours ambient;
  std::uint64_t version = 0;
  glm::ivec3 sunKey{0};
  std::uint64_t lastUsed = 0;
};

class GlEnvironment {
 public:
  static constexpr int kFaceSize = 64;

  GlEnvironment() = default;
  GlEnvironment(const GlEnvironment&) = delete;
  GlEnvironment& operator=(const GlEnvironment&) = delete;
  ~GlEnvironment();

  const GlEnvironmentMap& Get(const Material& sky, std::optional<glm::vec3> sunDirection,
                              glm::vec3 sunColour, std::uint64_t frame);
  void Evict(std::uint64_t frame, std::uint64_t frames = 600);
  int BakeCount() const { return bakes_; }

 private:
  void Bake(const SkyParams& sky, GlEnvironmentMap& map);
  std::unordered_map<std::uint64_t, GlEnvironmentMap> maps_;
  int bakes_ = 0;
};

}  // namespace gh
