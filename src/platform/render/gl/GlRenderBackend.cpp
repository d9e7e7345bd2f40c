/*
 * Runs a frame in a fixed order: BeginFrame picks and clears the target, DrawView draws each view
 * pass by pass, DrawOverlay puts the UI on top, and EndFrame resolves the scene, releases the
 * capture and lets the caches drop old copies. frame_ is the clock handed to passes and caches,
 * and stats_ gathers counts until the next BeginFrame. GL state carries over from one pass to the
 * next, so the order of the state calls matters as much as that of the draws.
 */
#include "platform/render/gl/GlRenderBackend.h"

#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Window.h"

namespace gh {

GlRenderBackend::GlRenderBackend(Window& window)
    : window_(window),
      gles_(window.IsGles()),
      lighting_(gles_),
      shadows_(gles_),
      sky_(gles_),
      overlay_(std::make_unique<GlOverlay>(gles_)),
      particles_(std::make_unique<GlParticles>(gles_)) {
  window_.MakeCurrent();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  device_ = renderer ? renderer : "unknown";
  Log::Info("GL renderer: ", device_, ", ", version ? version : "?");
  if (!gles_) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // always on in ES 3
  lighting_.CompileFullest();
}

GlRenderBackend::~GlRenderBackend() {
  // Members are destroyed after this body, and the overlay and particles delete GL objects then,
  // so the context has to be current by now.
  window_.MakeCurrent();
  if (samplesQuery_) glDeleteQueries(1, &samplesQuery_);
}

void GlRenderBackend::SetProfiling(bool on) {
  profiling_ = on;
  // Only desktop GL gets a query, as ES 3.0 cannot count samples; there the zero handle makes the
  // passes skip counting. The handle is kept when profiling goes off and reused when it comes back
  // on.
  if (on && !gles_ && !samplesQuery_) glGenQueries(1, &samplesQuery_);
}

// The glFinish drains earlier work, so that this pass is not charged for it. Passes must not nest:
// there is one query, one start time and one pass_.
void GlRenderBackend::BeginPass(Pass pass) {
  if (!profiling_) return;
  glFinish();
  pass_ = pass;
  if (samplesQuery_) glBeginQuery(GL_SAMPLES_PASSED, samplesQuery_);
  passStart_ = std::chrono::steady_clock::now();
}

void GlRenderBackend::EndPass() {
  if (!profiling_ || pass_ == kPassCount) return;
  glFinish();
  PassCost& cost = passCosts_[pass_];
  cost.ms +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart_)
          .count();
  if (samplesQuery_) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(samplesQuery_, GL_QUERY_RESULT, &samples);
    cost.samples += samples;
  }
  pass_ = kPassCount;
}

glm::ivec2 GlRenderBackend::ScreenSize() const {
  return window_.DrawableSize();
}

GlFrameTarget GlRenderBackend::TargetOf(const RenderTexture* target) {
  if (!target) return frameTarget_;
  const GlTarget& t = targets_.Get(*target, frame_);
  return {t.fbo, t.size};
}

// `capture` has to live until EndFrame, which still uses the pointer; null draws into the window.
void GlRenderBackend::BeginFrame(const RenderTexture* capture) {
  ++frame_;
  stats_ = {};
  capture_ = capture;
  frameTarget_ = capture ? GlFrameTarget{targets_.Get(*capture, frame_).fbo,
                                         {capture->Width(), capture->Height()}}
                         : GlFrameTarget{0, window_.DrawableSize()};
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget_.fbo);
  glViewport(0, 0, frameTarget_.size.x, frameTarget_.size.y);
  // glClear obeys the scissor box and the write masks, so settings left by earlier drawing could
  // keep part of the target from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawShadowMap(const RenderView& view) {
  shadows_.Reset();
  if (!GlShadowPass::Wanted(view)) return;
  BeginPass(kShadowPass);
  shadows_.Draw(view, batches_, meshes_, frame_, stats_);
  EndPass();
}

void GlRenderBackend::DrawParticles(const RenderView& view) {
  const Environment& env = view.environment;
  const glm::vec4 fog(GlSceneLighting::FogModeCode(env), env.fogDensity, env.fogStart, env.fogEnd);
  stats_.drawCalls += particles_->Draw(view, fog, textures_, frame_, stats_.particles);
}

void GlRenderBackend::DrawView(const RenderView& view) {
  ++stats_.views;
  DrawShadowMap(view);

  const GlFrameTarget target =
      view.target ? TargetOf(view.target) : scene_.Get(frameTarget_, view.renderScale);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  // The viewport is held as fractions of the target: (0.5, 0, 0.5, 1) on 1280 by 720 becomes (640,
  // 0, 640, 720). The scissor gets the same box because glClear ignores the viewport and would
  // wipe other views.
  const glm::vec4 vp = view.viewport * glm::vec4(target.size, target.size);
  const glm::ivec4 px(glm::round(vp));
  glViewport(px.x, px.y, px.z, px.w);
  glScissor(px.x, px.y, px.z, px.w);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (view.clear) {
    case CameraClear::SolidColor:
      glClearColor(view.background.r, view.background.g, view.background.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // The sky pass draws the background later, and DepthOnly keeps the picture of earlier views,
    // so both clear only the depth.
    case CameraClear::Skybox:
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  BeginPass(kOpaquePass);
  lighting_.SetView(view, environment_, shadows_, frame_);
  batches_.BuildScene(view.opaque, true, lighting_);
  batches_.Upload();
  batches_.Draw(meshes_, textures_, lighting_, frame_, stats_);
  EndPass();

  if (view.clear == CameraClear::Skybox && view.environment.sky) {
    BeginPass(kSkyPass);
    sky_.Draw(view, textures_, frame_);
    ++stats_.drawCalls;
    EndPass();
  }

  if (!view.transparent.empty()) {
    BeginPass(kTransparentPass);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against the opaque depth but write none, so they cannot hide
    // each other.
    glDepthMask(GL_FALSE);
    // SetView also binds the reflection cube and the shadow map to texture units 1 and 2, so
    // calling it again puts them back whatever the sky pass bound.
    lighting_.SetView(view, environment_, shadows_, frame_);
    batches_.BuildScene(view.transparent, false, lighting_);
    batches_.Upload();
    batches_.Draw(meshes_, textures_, lighting_, frame_, stats_);
    EndPass();
  }
  if (!view.particles.empty()) {
    BeginPass(kParticlePass);
    DrawParticles(view);
    EndPass();
  }

  if (!view.worldUi.empty()) {
    BeginPass(kUiPass);
    // The depth test stays on, so opaque surfaces in front hide a world canvas; with culling off
    // it shows from both sides.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    stats_.drawCalls +=
        overlay_->Draw(view.worldUi, view.projection * view.view, textures_, frame_, true);
    stats_.uiQuads += static_cast<int>(view.worldUi.size());
    EndPass();
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

void GlRenderBackend::DrawOverlay(std::span<const OverlayQuad> quads) {
  // Comes before the early return so that a frame without UI is resolved too, and before the quads
  // so that they land on top of the scene.
  scene_.Resolve(frameTarget_);
  if (quads.empty()) return;
  BeginPass(kUiPass);
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget_.fbo);
  const glm::vec2 size = glm::max(glm::vec2(frameTarget_.size), glm::vec2(1.f));
  glViewport(0, 0, frameTarget_.size.x, frameTarget_.size.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Maps pixels to clip space with the origin at the bottom left: at width 800, x = 0 gives -1,
  // 400 gives 0 and 800 gives 1. The minimum size of 1 avoids a division by zero when the window
  // has no area.
  const glm::mat4 pixels(glm::vec4(2.f / size.x, 0, 0, 0), glm::vec4(0, 2.f / size.y, 0, 0),
                         glm::vec4(0, 0, 1, 0), glm::vec4(-1, -1, 0, 1));
  stats_.drawCalls += overlay_->Draw(quads, pixels, textures_, frame_, false);
  stats_.uiQuads += static_cast<int>(quads.size());
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  EndPass();
}

Image GlRenderBackend::ReadPixels(const RenderTexture* target) {
  if (!target) scene_.Resolve(frameTarget_);
  const GlFrameTarget t = target ? TargetOf(target) : frameTarget_;
  Image image(t.size.x, t.size.y);
  if (image.Empty()) return image;
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  // Framebuffer 0 has no colour attachments, so the window is read from its back buffer.
  glReadBuffer(t.fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.size.x, t.size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
  // GL returns the bottom row first.
  image.FlipVertically();
  auto px = image.Pixels();
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // pictures are opaque
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget_.fbo);
  return image;
}

void GlRenderBackend::EndFrame() {
  // One line for the first GL error: a bug to fix, not something to flood the log with.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR && !reportedError_) {
    reportedError_ = true;
    Log::Error("GL error 0x", std::hex, error, std::dec, " during frame ", frame_);
  }
  // Has to come before the release below, as the frame's target may be the capture's own
  // framebuffer.
  scene_.Resolve(frameTarget_);
  if (capture_) targets_.Release(*capture_);
  capture_ = nullptr;
  frameTarget_ = {0, window_.DrawableSize()};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Destroyed meshes and textures give their GPU memory back now; the frame-count eviction
  // below only catches copies of live resources nobody draws.
  meshes_.ReleaseDropped();
  textures_.ReleaseDropped();
  // Checked every 120 frames, so a mesh copy past its 600 idle frames can stay up to about 120
  // frames longer.
  if (frame_ % 120 == 0) {
    meshes_.Evict(frame_);
    textures_.Evict(frame_);
    targets_.Evict(frame_);
    environment_.Evict(frame_);
  }
}

void GlRenderBackend::Present(int targetFrameRate, bool vsync) {
  window_.Present(targetFrameRate, vsync);
}

}  // namespace gh
