#include "platform/render/gl/GlShadowPass.h"

#include <algorithm>

#include "platform/render/gl/GlBatches.h"
#include "platform/render/gl/GlShaders.h"

namespace gh {

GlShadowPass::GlShadowPass(bool gles)
    : depth_(GlProgram::BuildOrExit("shadow depth", GlShaders::kDepthVertex,
                                    GlShaders::kDepthFragment, gles)) {}

bool GlShadowPass::Wanted(const RenderView& view) {
  return view.sun && view.sunShadows && view.shadows.mapSize > 0;
}

void GlShadowPass::Draw(const RenderView& view, GlBatches& batches, GlMeshCache& meshes,
                        std::uint64_t frame, RenderStats& stats) {
  map_.Resize(view.shadows.mapSize);
  const glm::mat4 invView = glm::inverse(view.view);
  const glm::vec3 forward = -glm::vec3(invView[2]);
  const glm::mat4 light =
      GlShadowMap::Fit(view.eye, glm::normalize(forward), view.sun->direction,
                       std::min(view.shadows.distance, view.farClip), view.shadows.mapSize);
  batches.BuildCasters(view.opaque, light, view.shadows.distance);
  if (batches.Empty()) return;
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
}

}  // namespace gh
