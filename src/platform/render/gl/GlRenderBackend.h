// The OpenGL 3.3 core / ES 3.0 backend: metallic-roughness lighting with one sun (and its
// shadow map), ambient and reflections from a baked sky cube, up to eight point/spot
// lights, the sky, fog, instanced batches of opaque meshes, sorted transparency,
// particle billboards and the UI. Draws into the window or off-screen targets.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlEnvironment.h"
#include "platform/render/gl/GlMeshCache.h"
#include "platform/render/gl/GlOverlay.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShadowMap.h"
#include "platform/render/gl/GlTargetCache.h"
#include "platform/render/gl/GlTextureCache.h"

namespace gh {

class Texture;
class Window;

class GlRenderBackend : public RenderBackend {
 public:
  // Uses the window's GL context (current from here on). Compiles every shader: one that
  // fails ends the process with the compiler's message.
  explicit GlRenderBackend(Window& window);
  ~GlRenderBackend() override;

  std::string_view Name() const override { return "gl"; }
  glm::ivec2 ScreenSize() const override;
  void BeginFrame(const RenderTexture* capture) override;
  void DrawView(const RenderView& view) override;
  void DrawOverlay(std::span<const OverlayQuad> quads) override;
  Image ReadPixels(const RenderTexture* target) override;
  void EndFrame() override;
  void Present(int targetFrameRate, bool vsync) override;
  RenderStats Stats() const override { return stats_; }

  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  const std::string& DeviceName() const { return device_; }
  int EnvironmentBakes() const { return environment_.BakeCount(); }

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 colour;
    glm::vec4 params;  // metallic, glossiness, receives shadows
    glm::vec4 emission;
  };
  struct Batch {
    const DrawItem* first;  // mesh, submesh and material of the whole batch
    bool mirrored;
    std::size_t start;  // into instances_
    std::size_t count;
  };
  struct FrameTarget {
    GLuint fbo = 0;
    glm::ivec2 size{0};
  };

  // shadowCasters: only items that cast shadows and, with `casterSpace` (the shadow map's
  // light matrix), only those whose bounds reach the map.
  void BuildBatches(const std::vector<DrawItem>& items, bool merge, bool shadowCasters,
                    const glm::mat4* casterSpace = nullptr);
  void UploadInstances();
  void BindInstances(std::size_t start);
  void DrawBatches(bool depthOnly);
  void DrawShadowMap(const RenderView& view);
  void SetSurfaceUniforms(const RenderView& view, glm::ivec2 size);
  void DrawSky(const RenderView& view);
  void DrawParticles(const RenderView& view);
  FrameTarget TargetOf(const RenderTexture* target);

  Window& window_;
  bool gles_;
  std::string device_;
  std::uint64_t frame_ = 0;
  GlProgram surface_;
  GlProgram depth_;
  GlProgram sky_;
  GlProgram particle_;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GlTargetCache targets_;
  GlEnvironment environment_;
  GlShadowMap shadowMap_;
  std::unique_ptr<GlOverlay> overlay_;
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  GLuint particleVao_ = 0;
  GLuint particleVbo_ = 0;
  GLuint particleIbo_ = 0;
  std::shared_ptr<Texture> puff_;
  FrameTarget frameTarget_;
  const RenderTexture* capture_ = nullptr;
  glm::mat4 shadowMatrix_{1.f};
  bool shadowsDrawn_ = false;
  bool reportedError_ = false;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  std::vector<float> particleVertices_;
  RenderStats stats_;
};

}  // namespace gh
