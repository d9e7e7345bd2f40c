// The sky's colour in every direction, from a sky material: a three-colour gradient
// with a sun disc, or a panorama picture. The GL sky shader draws the same formula; the
// CPU version bakes the reflection cube and the ambient light.
#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace gh {

class Image;
class Material;

struct SkyParams {
  glm::vec3 top{0.24f, 0.45f, 0.78f};  // linear colours
  glm::vec3 horizon{0.75f, 0.84f, 0.92f};
  glm::vec3 ground{0.3f, 0.29f, 0.27f};
  glm::vec3 towardsSun{0.f, 1.f, 0.f};
  glm::vec3 sunColour{0.f};  // 0: no sun disc
  float sunSize = 0.04f;     // radians
  float exposure = 1.f;
  const Image* panorama = nullptr;  // equirectangular, replaces the gradient

  // `sunDirection` is where the sun's light travels (the light's forward).
  static SkyParams From(const Material& sky, std::optional<glm::vec3> sunDirection,
                        glm::vec3 sunColour);
};

struct AmbientColours {
  glm::vec3 up{0.f};
  glm::vec3 horizon{0.f};
  glm::vec3 down{0.f};
};

glm::vec3 SrgbToLinear(glm::vec3 c);
glm::vec3 EvaluateSky(const SkyParams& sky, glm::vec3 direction);
// Cosine-weighted sky light arriving at surfaces facing up, sideways and down.
AmbientColours AmbientFromSky(const SkyParams& sky);

}  // namespace gh
