#include "platform/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkyModel.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/render/gl/GlShaders.h"

namespace gh {

namespace {

float FogModeCode(const Environment& env) {
  if (!env.fog) return 0.f;
  switch (env.fogMode) {
    case FogMode::Linear:
      return 1.f;
    case FogMode::Exponential:
      return 2.f;
    case FogMode::ExponentialSquared:
      return 3.f;
  }
  return 0.f;
}

// What must be equal for two draw items to share one instanced draw.
struct BatchKey {
  const Mesh* mesh;
  std::uint32_t subMesh;
  const Texture* texture;
  glm::vec4 st;
  bool unlit;
  bool doubleSided;
  bool mirrored;
  std::uint32_t lights = 0;  // the view's point and spot lights that reach it, one bit each
  bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
  std::size_t operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(k.subMesh);
    mix(std::hash<const void*>()(k.texture));
    mix(std::hash<float>()(k.st.x + k.st.y * 3.f + k.st.z * 7.f + k.st.w * 11.f));
    mix((k.unlit ? 1u : 0u) | (k.doubleSided ? 2u : 0u) | (k.mirrored ? 4u : 0u) | (k.lights << 3));
    return h;
  }
};

BatchKey KeyOf(const DrawItem& item) {
  const Material& m = *item.material;
  const glm::vec2 scale = m.TextureScale(), offset = m.TextureOffset();
  return {item.mesh,
          item.subMesh,
          m.MainTexture(),
          {scale, offset},
          m.Shader() == ShaderKind::Unlit,
          m.DoubleSided(),
          glm::determinant(glm::mat3(item.world)) < 0.f};
}

}  // namespace

GlRenderBackend::GlRenderBackend(Window& window)
    : window_(window),
      gles_(window.IsGles()),
      surfaces_(gles_),
      depth_(GlProgram::BuildOrExit("shadow depth", GlShaders::kDepthVertex,
                                    GlShaders::kDepthFragment, gles_)),
      sky_(GlProgram::BuildOrExit("sky", GlShaders::kSkyVertex, GlShaders::kSkyFragment, gles_)),
      panoramaSky_(GlProgram::BuildOrExit(
          "panorama sky", GlShaders::kSkyVertex,
          std::string("#define PANORAMA\n") + GlShaders::kSkyFragment, gles_)),
      overlay_(std::make_unique<GlOverlay>(gles_)),
      particles_(std::make_unique<GlParticles>(gles_)) {
  window_.MakeCurrent();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  device_ = renderer ? renderer : "unknown";
  Log::Info("GL renderer: ", device_, ", ", version ? version : "?");
  if (!gles_) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // always on in ES 3
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  // The fullest variant now, so a shader that cannot compile stops the game at once.
  surfaces_.Use(
      {.textured = true, .shadows = true, .localLights = GlShaders::kMaxLights, .fogMode = 3}, 0);
  panoramaSky_.Use();
  panoramaSky_.Set("uPanoramaTex", 3);
}

GlRenderBackend::~GlRenderBackend() {
  window_.MakeCurrent();
  if (samplesQuery_) glDeleteQueries(1, &samplesQuery_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColour_) glDeleteRenderbuffers(1, &sceneColour_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &emptyVao_);
}

GlRenderBackend::FrameTarget GlRenderBackend::SceneTarget(float scale) {
  const glm::ivec2 size =
      glm::max(glm::ivec2(glm::round(glm::vec2(frameTarget_.size) * scale)), glm::ivec2(1));
  if (scale >= 1.f || size == frameTarget_.size) return frameTarget_;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColour_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  if (size != sceneSize_) {
    sceneSize_ = size;
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  }
  if (!scenePending_) {
    // Starts the frame's scene the way BeginFrame starts the frame.
    scenePending_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  return {sceneFbo_, size};
}

void GlRenderBackend::ResolveScene() {
  if (!scenePending_) return;
  scenePending_ = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameTarget_.fbo);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, frameTarget_.size.x,
                    frameTarget_.size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget_.fbo);
}

void GlRenderBackend::SetProfiling(bool on) {
  profiling_ = on;
  if (on && !gles_ && !samplesQuery_) glGenQueries(1, &samplesQuery_);
}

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

GlRenderBackend::FrameTarget GlRenderBackend::TargetOf(const RenderTexture* target) {
  if (!target) return frameTarget_;
  const GlTarget& t = targets_.Get(*target, frame_);
  return {t.fbo, t.size};
}

void GlRenderBackend::BeginFrame(const RenderTexture* capture) {
  ++frame_;
  stats_ = {};
  capture_ = capture;
  frameTarget_ = capture ? FrameTarget{targets_.Get(*capture, frame_).fbo,
                                       {capture->Width(), capture->Height()}}
                         : FrameTarget{0, window_.DrawableSize()};
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget_.fbo);
  glViewport(0, 0, frameTarget_.size.x, frameTarget_.size.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

namespace {

// Whether a mesh's box, placed by `world`, reaches the shadow map's box (light clip space,
// an orthographic projection). Anything outside it would be clipped away when drawn.
bool ReachesShadowMap(const DrawItem& item, const glm::mat4& lightSpace) {
  const Bounds& b = item.mesh->GetBounds();
  if (b.Empty()) return false;
  const glm::mat4 m = lightSpace * item.world;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                           (i & 4) ? b.max.z : b.min.z);
    const glm::vec3 p(m * glm::vec4(corner, 1.f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return hi.x >= -1.f && lo.x <= 1.f && hi.y >= -1.f && lo.y <= 1.f && hi.z >= -1.f && lo.z <= 1.f;
}

// Whether a light (position and range; for a spot its direction and cos of the outer
// angle) can add to any point of a sphere: its range reaches the sphere and, for a spot,
// so does its cone. Outside both the shader's attenuation is exactly zero.
bool LightReaches(const glm::vec4& light, bool spot, const glm::vec4& dir, glm::vec3 centre,
                  float radius) {
  const glm::vec3 v = centre - glm::vec3(light);
  const float d = glm::length(v);
  if (d >= light.w + radius) return false;
  if (!spot || d <= radius) return true;
  const float cosOuter = glm::clamp(dir.w, -1.f, 1.f);
  const float beyond =
      std::acos(glm::clamp(glm::dot(v / d, glm::vec3(dir)), -1.f, 1.f)) - std::acos(cosOuter);
  if (beyond <= 0.f) return true;
  // The sphere's centre lies outside the cone: its distance to the cone's side.
  return beyond >= glm::half_pi<float>() ? false : d * std::sin(beyond) < radius;
}

// Light loops come in a few lengths (0, 1, 2, 4, 8), so a view needs few programs and a
// new mix of lights rarely waits for one to compile.
int LightSlots(int lights) {
  return lights <= 2 ? lights : lights <= 4 ? 4 : GlShaders::kMaxLights;
}

// Front to back, so the depth test turns away hidden pixels before they are shaded: things
// by the distance to their nearest side; those the eye is inside or beside (ground, road)
// after them, smallest first, since what stands on them hides much of them.
float DrawOrder(const DrawItem& item) {
  const float nearest = item.distance - item.radius;
  return nearest > 0.f ? nearest : 1e6f + item.radius;
}

}  // namespace

void GlRenderBackend::BuildBatches(const std::vector<DrawItem>& items, bool merge,
                                   bool shadowCasters, const glm::mat4* casterSpace,
                                   float casterDistance) {
  batches_.clear();
  instances_.clear();
  std::vector<std::vector<const DrawItem*>> members;
  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> index;
  BatchKey last{};
  for (const DrawItem& item : items) {
    if (shadowCasters && (!item.castShadows || item.material->Shader() == ShaderKind::Unlit))
      continue;
    if (casterSpace != nullptr &&
        (item.distance - item.radius > casterDistance || !ReachesShadowMap(item, *casterSpace)))
      continue;
    BatchKey key = KeyOf(item);
    // Things lit by different lights go in different batches, so each runs only its own.
    if (!shadowCasters) key.lights = LightsReaching(item);
    std::size_t slot;
    if (merge) {
      auto [it, added] = index.try_emplace(key, members.size());
      if (added) members.emplace_back();
      slot = it->second;
    } else {
      if (members.empty() || !(key == last)) members.emplace_back();
      slot = members.size() - 1;
      last = key;
    }
    members[slot].push_back(&item);
  }
  if (merge && !shadowCasters) {
    for (auto& group : members)
      std::stable_sort(group.begin(), group.end(), [](const DrawItem* a, const DrawItem* b) {
        return DrawOrder(*a) < DrawOrder(*b);
      });
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
      return DrawOrder(*a.front()) < DrawOrder(*b.front());
    });
  }
  for (const auto& group : members) {
    Batch b{group.front(), glm::determinant(glm::mat3(group.front()->world)) < 0.f,
            instances_.size(), group.size()};
    if (!shadowCasters) {
      b.shadowed = std::any_of(group.begin(), group.end(), [&](const DrawItem* item) {
        return item->receiveShadows && item->distance - item->radius <= surfaceView_.shadowDistance;
      });
      b.lights = LightsReaching(*group.front());
    }
    for (const DrawItem* item : group) {
      const Material& m = *item->material;
      instances_.push_back({item->world,
                            m.Color(),
                            {m.Metallic(), m.Glossiness(), item->receiveShadows ? 1.f : 0.f, 0.f},
                            m.Emission()});
    }
    batches_.push_back(b);
  }
}

void GlRenderBackend::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
}

void GlRenderBackend::BindInstances(std::size_t start) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const std::size_t base = start * sizeof(Instance);
  auto attrib = [&](GLuint loc, std::size_t offset) {
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offset));
  };
  for (GLuint c = 0; c < 4; ++c)
    attrib(GlAttrib::kModel + c, offsetof(Instance, model) + c * sizeof(glm::vec4));
  attrib(GlAttrib::kInstanceColour, offsetof(Instance, colour));
  attrib(GlAttrib::kInstanceParams, offsetof(Instance, params));
  attrib(GlAttrib::kInstanceEmission, offsetof(Instance, emission));
}

void GlRenderBackend::DrawBatches(bool depthOnly) {
  for (const Batch& b : batches_) {
    const DrawItem& item = *b.first;
    const SubMesh sub = item.mesh->GetSubMesh(item.subMesh);
    if (sub.indexCount == 0) continue;
    meshes_.Bind(*item.mesh, frame_);
    BindInstances(b.start);
    if (!depthOnly) {
      const Material& m = *item.material;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, textures_.Get(m.MainTexture(), frame_));
      UseSurface(m, b);
      surfaces_.Current().Set("uMainST", glm::vec4(m.TextureScale(), m.TextureOffset()));
      if (m.DoubleSided())
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      // The view flips Z, so outward faces wind clockwise on screen (mirrors reverse it).
      glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(sub.indexStart * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(b.count);
    stats_.triangles += static_cast<int>(sub.indexCount / 3 * b.count);
  }
}

void GlRenderBackend::DrawShadowMap(const RenderView& view) {
  shadowsDrawn_ = false;
  if (!view.sun || !view.sunShadows || view.shadows.mapSize <= 0) return;
  BeginPass(kShadowPass);
  DrawShadowMapPass(view);
  EndPass();
}

void GlRenderBackend::DrawShadowMapPass(const RenderView& view) {
  shadowMap_.Resize(view.shadows.mapSize);
  const glm::mat4 invView = glm::inverse(view.view);
  const glm::vec3 forward = -glm::vec3(invView[2]);
  const glm::mat4 light =
      GlShadowMap::Fit(view.eye, glm::normalize(forward), view.sun->direction,
                       std::min(view.shadows.distance, view.farClip), view.shadows.mapSize);
  BuildBatches(view.opaque, true, true, &light, view.shadows.distance);
  if (batches_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.Framebuffer());
  glViewport(0, 0, shadowMap_.Size(), shadowMap_.Size());
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  UploadInstances();
  depth_.Use();
  depth_.Set("uViewProj", light);
  DrawBatches(true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowMatrix_ = GlShadowMap::Bias() * light;
  shadowsDrawn_ = true;
}

void GlRenderBackend::SetSurfaceUniforms(const RenderView& view) {
  const Environment& env = view.environment;
  const std::optional<glm::vec3> sunDir =
      view.sun ? std::optional(view.sun->direction) : std::nullopt;
  const glm::vec3 sunColour = view.sun ? view.sun->colour : glm::vec3(0.f);
  const GlEnvironmentMap& skyMap = environment_.Get(*env.sky, sunDir, sunColour, frame_);
  const GlEnvironmentMap& reflection =
      env.reflection && env.reflection != env.sky
          ? environment_.Get(*env.reflection, sunDir, sunColour, frame_)
          : skyMap;
  SurfaceView& u = surfaceView_;
  ++u.stamp;
  u.viewProj = view.projection * view.view;
  u.eye = view.eye;
  u.sunDir = view.sun ? glm::normalize(view.sun->direction) : glm::vec3(0, -1, 0);
  u.sunColour = sunColour;
  u.shadowTexel = glm::vec2(1.f / static_cast<float>(std::max(shadowMap_.Size(), 1)));
  AmbientColours ambient = skyMap.ambient;
  if (env.ambientMode == AmbientMode::Flat) {
    const glm::vec3 flat = SrgbToLinear(glm::vec3(env.ambientFlat));
    ambient = {flat, flat, flat};
  }
  u.ambient = {ambient.up * env.ambientIntensity, ambient.horizon * env.ambientIntensity,
               ambient.down * env.ambientIntensity};
  u.reflect = {reflection.ambient.up, reflection.ambient.horizon, reflection.ambient.down};
  const SkyParams reflected =
      SkyParams::From(env.reflection ? *env.reflection : *env.sky, sunDir, sunColour);
  u.reflectSky = reflected.panorama ? u.reflect
                                    : std::array{reflected.top * reflected.exposure,
                                                 reflected.horizon * reflected.exposure,
                                                 reflected.ground * reflected.exposure};
  u.envIntensity = env.reflectionIntensity;
  u.envMaxLod = static_cast<float>(reflection.mipLevels - 1);
  u.shadowDistance = shadowsDrawn_ ? view.shadows.distance : 0.f;
  u.fog = glm::vec4(FogModeCode(env), env.fogDensity, env.fogStart, env.fogEnd);
  u.fogColourLinear = SrgbToLinear(glm::vec3(env.fogColour));

  u.lightCount = std::min(static_cast<int>(view.lights.size()), GlShaders::kMaxLights);
  u.lightPos.fill(glm::vec4(0.f));
  u.lightColour.fill(glm::vec4(0.f));
  u.lightDir.fill(glm::vec4(0.f));
  u.lightInner.fill(1.f);
  for (int i = 0; i < u.lightCount; ++i) {
    const LightItem& l = view.lights[static_cast<std::size_t>(i)];
    const auto k = static_cast<std::size_t>(i);
    u.lightPos[k] = glm::vec4(l.position, l.range);
    u.lightColour[k] = glm::vec4(l.colour, l.type == LightType::Spot ? 1.f : 0.f);
    u.lightDir[k] = glm::vec4(glm::normalize(l.direction), l.cosOuter);
    u.lightInner[k] = l.cosInner;
  }
  u.variant = {.shadows = shadowsDrawn_,
               .localLights = u.lightCount,
               .simple = view.simpleShading,
               .fogMode = static_cast<int>(u.fog.x)};

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, reflection.cube);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.Texture());
  glActiveTexture(GL_TEXTURE0);
}

std::uint32_t GlRenderBackend::LightsReaching(const DrawItem& item) const {
  const SurfaceView& u = surfaceView_;
  std::uint32_t mask = 0;
  for (int i = 0; i < u.lightCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool spot = u.lightColour[k].w > 0.5f;
    if (LightReaches(u.lightPos[k], spot, u.lightDir[k], item.centre, item.radius)) mask |= 1u << i;
  }
  return mask;
}

void GlRenderBackend::UseSurface(const Material& material, const Batch& batch) {
  SurfaceVariant variant = surfaceView_.variant;
  variant.unlit = material.Shader() == ShaderKind::Unlit;
  variant.textured = material.MainTexture() != nullptr;
  // Work that cannot change a batch's pixels is left out of its program.
  variant.shadows = variant.shadows && batch.shadowed;
  variant.localLights = LightSlots(std::popcount(batch.lights));
  if (surfaces_.Use(variant, surfaceView_.stamp)) SetViewUniforms();
  if (variant.localLights > 0 && surfaces_.GiveLights(batch.lights))
    SetLightUniforms(batch.lights, variant.localLights);
}

void GlRenderBackend::SetViewUniforms() {
  const SurfaceView& u = surfaceView_;
  GlProgram& p = surfaces_.Current();
  p.Set("uViewProj", u.viewProj);
  p.Set("uEye", u.eye);
  p.Set("uSunDir", u.sunDir);
  p.Set("uSunColour", u.sunColour);
  p.Set("uShadowMatrix", shadowMatrix_);
  p.Set("uShadowTexel", u.shadowTexel);
  p.Set("uAmbientUp", u.ambient[0]);
  p.Set("uAmbientHorizon", u.ambient[1]);
  p.Set("uAmbientDown", u.ambient[2]);
  p.Set("uReflectUp", u.reflect[0]);
  p.Set("uReflectHorizon", u.reflect[1]);
  p.Set("uReflectDown", u.reflect[2]);
  p.Set("uReflectTop", u.reflectSky[0]);
  p.Set("uReflectMiddle", u.reflectSky[1]);
  p.Set("uReflectBottom", u.reflectSky[2]);
  p.Set("uEnvIntensity", u.envIntensity);
  p.Set("uEnvMaxLod", u.envMaxLod);
  p.Set("uFog", u.fog);
  p.Set("uFogColourLinear", u.fogColourLinear);
}

// The program's light slots get the lights in `mask`, packed from the first slot.
void GlRenderBackend::SetLightUniforms(std::uint32_t mask, int slots) {
  const SurfaceView& u = surfaceView_;
  // Slots beyond the lights hold a black light too far away to reach anything.
  std::array<glm::vec4, GlShaders::kMaxLights> pos, colour{}, dir{};
  pos.fill(glm::vec4(1e6f, 1e6f, 1e6f, 1.f));
  std::array<float, GlShaders::kMaxLights> inner{};
  int n = 0;
  for (int i = 0; i < u.lightCount; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    const auto from = static_cast<std::size_t>(i), to = static_cast<std::size_t>(n++);
    pos[to] = u.lightPos[from];
    colour[to] = u.lightColour[from];
    dir[to] = u.lightDir[from];
    inner[to] = u.lightInner[from];
  }
  GlProgram& p = surfaces_.Current();
  glUniform4fv(p.Location("uLightPos"), slots, glm::value_ptr(pos[0]));
  glUniform4fv(p.Location("uLightColour"), slots, glm::value_ptr(colour[0]));
  glUniform4fv(p.Location("uLightDir"), slots, glm::value_ptr(dir[0]));
  glUniform1fv(p.Location("uLightInner"), slots, inner.data());
}

void GlRenderBackend::DrawSky(const RenderView& view) {
  const std::optional<glm::vec3> sunDir =
      view.sun ? std::optional(view.sun->direction) : std::nullopt;
  const SkyParams p =
      SkyParams::From(*view.environment.sky, sunDir, view.sun ? view.sun->colour : glm::vec3(0.f));
  GlProgram& sky = p.panorama ? panoramaSky_ : sky_;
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
  glBindTexture(GL_TEXTURE_2D, textures_.Get(view.environment.sky->MainTexture(), frame_));
  glActiveTexture(GL_TEXTURE0);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthFunc(GL_LESS);
}

void GlRenderBackend::DrawParticles(const RenderView& view) {
  const Environment& env = view.environment;
  const glm::vec4 fog(FogModeCode(env), env.fogDensity, env.fogStart, env.fogEnd);
  stats_.drawCalls += particles_->Draw(view, fog, textures_, frame_, stats_.particles);
}

void GlRenderBackend::DrawView(const RenderView& view) {
  ++stats_.views;
  DrawShadowMap(view);

  const FrameTarget target = view.target ? TargetOf(view.target) : SceneTarget(view.renderScale);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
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
  SetSurfaceUniforms(view);
  BuildBatches(view.opaque, true, false);
  UploadInstances();
  DrawBatches(false);
  EndPass();

  if (view.clear == CameraClear::Skybox && view.environment.sky) {
    BeginPass(kSkyPass);
    DrawSky(view);
    EndPass();
  }

  if (!view.transparent.empty()) {
    BeginPass(kTransparentPass);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    SetSurfaceUniforms(view);
    BuildBatches(view.transparent, false, false);
    UploadInstances();
    DrawBatches(false);
    EndPass();
  }
  if (!view.particles.empty()) {
    BeginPass(kParticlePass);
    DrawParticles(view);
    EndPass();
  }

  if (!view.worldUi.empty()) {
    BeginPass(kUiPass);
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
  ResolveScene();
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
  if (!target) ResolveScene();
  const FrameTarget t = target ? TargetOf(target) : frameTarget_;
  Image image(t.size.x, t.size.y);
  if (image.Empty()) return image;
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glReadBuffer(t.fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.size.x, t.size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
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
  ResolveScene();
  if (capture_) targets_.Release(*capture_);
  capture_ = nullptr;
  frameTarget_ = {0, window_.DrawableSize()};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Destroyed meshes and textures give their GPU memory back now; the frame-count eviction
  // below only catches copies of live resources nobody draws.
  meshes_.ReleaseDropped();
  textures_.ReleaseDropped();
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
