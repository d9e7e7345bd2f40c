// Lights the garage's static room once, when the set is built: the same sun, spot, point,
// ambient and reflection terms the standard surface shader adds per pixel, evaluated for
// the texels of a flat surface and stored in a texture the room draws unlit. The room
// never moves, so per-pixel lighting of its floor and walls would repeat this every frame.
// View-dependent highlights are taken from the camera's resting place.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/RenderView.h"

namespace gh {

class Mesh;
class Scene;
class Texture;

// What the surface shader reads of a material.
struct BakedSurface {
  glm::vec4 colour{1.f};  // sRGB
  float metallic = 0.f;
  float glossiness = 0.5f;
};

class RoomLightBake {
 public:
  // The enabled lights of `scene` (the strongest directional one as the sun, unshadowed)
  // and its flat ambient light; highlights as seen from `eye`. `sky` gives the reflected
  // gradient's top, horizon and ground colours (sRGB).
  RoomLightBake(Scene& scene, glm::vec3 eye, const glm::mat3& sky);

  // A box that keeps the sun off the surfaces behind it.
  void AddOccluder(glm::vec3 centre, glm::vec3 size) {
    occluders_.push_back({centre, size * 0.5f});
  }

  // A texture of `texels` for a MeshBuilder::Plane of `size` placed by `toWorld`: texel
  // (x, y) covers the plane's uv ((x + 0.5) / w, (y + 0.5) / h).
  std::shared_ptr<Texture> Bake(const glm::mat4& toWorld, glm::vec2 size, glm::ivec2 texels,
                                const BakedSurface& surface) const;

  // Colours the vertices of `mesh` (in world space) with their light, for an unlit
  // material: fine for surfaces whose light changes little across a face.
  void BakeVertices(Mesh& mesh, const BakedSurface& surface) const;

  // Linear light leaving a point of the surface towards the eye.
  glm::vec3 Shade(glm::vec3 position, glm::vec3 normal, const BakedSurface& surface) const;

 private:
  struct Box {
    glm::vec3 centre, half;
  };
  bool SunBlocked(glm::vec3 from) const;

  std::vector<LightItem> lights_;
  std::vector<Box> occluders_;
  glm::vec3 sunDir_{0.f, -1.f, 0.f};
  glm::vec3 sunColour_{0.f};
  glm::vec3 ambient_{0.f};
  glm::vec3 skyTop_{0.f}, skyHorizon_{0.f}, skyGround_{0.f};  // linear
  float reflection_ = 1.f;
  glm::vec3 eye_;
};

}  // namespace gh
