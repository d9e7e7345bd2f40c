/*
 * Renders the depth of the shadow casters as the sun sees them, and skips the drawing while
 * nothing has moved. Draw sizes the map, fits the light matrix, gathers the casters and compares
 * both with those last drawn. Wanted must hold before Draw is called, because Draw reads view.sun
 * without testing it.
 */
#include "platform/render/gl/GlShadowPass.h"

#include <algorithm>

#include "platform/render/gl/GlBatches.h"
#include "platform/render/gl/GlShaders.h"

namespace gh {

namespace {

constexpr float kStill = 1e-4f;

bool Near(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    if (glm::any(glm::greaterThan(glm::abs(a[c] - b[c]), glm::vec4(kStill)))) return false;
  return true;
}

}  // namespace

GlShadowPass::GlShadowPass(bool gles)
    : depth_(GlProgram::BuildOrExit("shadow depth", GlShaders::kDepthVertex,
                                    GlShaders::kDepthFragment, gles)) {}

bool GlShadowPass::Wanted(const RenderView& view) {
  return view.sun && view.sunShadows && view.shadows.mapSize > 0;
}

void GlShadowPass::Draw(const RenderView& view, GlBatches& batches, GlMeshCache& meshes,
                        std::uint64_t frame, RenderStats& stats) {
  if (map_.Size() != view.shadows.mapSize) held_ = false;  // a new texture holds nothing
  map_.Resize(view.shadows.mapSize);
  const glm::mat4 invView = glm::inverse(view.view);
  // The camera looks down its negative z axis, and the inverse view's third column is that axis in
  // world space.
  const glm::vec3 forward = -glm::vec3(invView[2]);
  const glm::mat4 light =
      GlShadowMap::Fit(view.eye, glm::normalize(forward), view.sun->direction,
                       std::min(view.shadows.distance, view.farClip), view.shadows.mapSize);
  batches.BuildCasters(view.opaque, light, view.shadows.distance);
  if (batches.Empty()) return;
  // Casters and a camera that stay still (to a tenth of a millimetre: resting bodies
  // settle by less) keep the map drawn last.
  GlBatches::Snapshot casters = batches.Take();
  // The light is compared with the one last drawn, not last frame's, so slow drift adds up until
  // it forces a redraw. matrix_ stays untouched to match the kept map.
  if (held_ && casters.Near(casters_, kStill) && Near(light, light_)) {
    drawn_ = true;
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, map_.Framebuffer());
  glViewport(0, 0, map_.Size(), map_.Size());
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the sun, further on slopes, so lit surfaces do not shadow
  // themselves.
  glPolygonOffset(2.f, 4.f);
  batches.Upload();
  depth_.Use();
  depth_.Set("uViewProj", light);
  batches.DrawDepth(meshes, frame, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  matrix_ = GlShadowMap::Bias() * light;
  drawn_ = true;
  held_ = true;
  casters_ = std::move(casters);
  light_ = light;
}

}  // namespace gh
