/*
 * Turns the view's sky settings and sun into shader uniforms and draws them after the opaque pass.
 * SkyParams picks one of two programs built from the same shader source, so both take the same
 * uniforms. Draw changes depth, cull and blend state and restores just the depth function and
 * active texture unit.
 */
#include "platform/render/gl/GlSky.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/SkyModel.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTextureCache.h"

namespace gh {

GlSky::GlSky(bool gles)
    : gradient_(
          GlProgram::BuildOrExit("sky", GlShaders::kSkyVertex, GlShaders::kSkyFragment, gles)),
      panorama_(GlProgram::BuildOrExit("panorama sky", GlShaders::kSkyVertex,
                                       std::string("#define PANORAMA\n") + GlShaders::kSkyFragment,
                                       gles)) {
  // A core profile refuses to draw without a bound vertex array, even when no attributes are read.
  glGenVertexArrays(1, &emptyVao_);
  panorama_.Use();
  // Must match the unit Draw binds the texture to.
  panorama_.Set("uPanoramaTex", 3);
}

GlSky::~GlSky() {
  glDeleteVertexArrays(1, &emptyVao_);
}

void GlSky::Draw(const RenderView& view, GlTextureCache& textures, std::uint64_t frame) {
  const std::optional<glm::vec3> sunDir =
      view.sun ? std::optional(view.sun->direction) : std::nullopt;
  const SkyParams p =
      SkyParams::From(*view.environment.sky, sunDir, view.sun ? view.sun->colour : glm::vec3(0.f));
  GlProgram& sky = p.panorama ? panorama_ : gradient_;
  sky.Use();
  sky.Set("uInvViewProj", glm::inverse(view.projection * view.view));
  sky.Set("uEye", view.eye);
  sky.Set("uTop", p.top);
  sky.Set("uHorizon", p.horizon);
  sky.Set("uGround", p.ground);
  sky.Set("uTowardsSun", p.towardsSun);
  sky.Set("uSunColour", p.sunColour);
  sky.Set("uSunSize", p.sunSize);
  sky.Set("uSunCos", glm::vec2(std::cos(p.sunSize), std::cos(p.sunSize * 0.7f)));
  sky.Set("uExposure", p.exposure);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, textures.Get(view.environment.sky->MainTexture(), frame));
  glActiveTexture(GL_TEXTURE0);
  // At the far plane the sky's depth equals a depth buffer cleared to 1, which GL_LESS would
  // reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
}

}  // namespace gh
