/*
 * Turns the enabled objects of the persistent and active scenes into one RenderView per camera and
 * passes them to the backend. A frame runs in a fixed order: the UI is collected into
 * overlayCache_, the backend frame begins, cameras are described and drawn by depth, and the
 * screen UI goes on last. DrawFrame leaves the backend frame open, so its callers can read pixels
 * before they end it. Render and the later EndFrame are linked by presentPending_, which lets a
 * frame be presented only if one was drawn.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiOverlay.h"

namespace gh {

namespace {

// Planes of a view-projection matrix (inside: dot(n, p) + d >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // Transposing makes t[i] the matrix's row i. A point is inside when -w <= x, y, z <= w in clip
  // space, so each pair, such as row 3 plus and minus row 0, gives two opposite planes.
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                     t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Dividing all four components by the normal's length makes plane distances true world lengths;
  // the floor avoids a division by zero for a degenerate matrix.
  for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  return planes;
}

// Tests one corner per plane, the one farthest along the normal: if that is outside, the whole box
// is. The test errs towards visible, as a box near a frustum corner can pass all six planes and
// still be out of view.
bool Visible(const std::array<glm::vec4, 6>& planes, const Bounds& b) {
  if (b.Empty()) return false;
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    const glm::vec3 farthest(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y,
                             n.z >= 0 ? b.max.z : b.min.z);
    if (glm::dot(n, farthest) + p.w < 0.f) return false;
  }
  return true;
}

// Visits the persistent scene before the active one, which may be null. Callers that keep the
// first of equals therefore favour persistent objects.
template <typename T, typename Fn>
void ForEachEnabled(Engine& engine, Fn fn) {
  for (Scene* scene : {&engine.PersistentScene(), engine.ActiveScene()}) {
    if (!scene) continue;
    for (T* c : scene->FindObjectsOfType<T>())
      if (c->Enabled()) fn(*c);
  }
}

// A camera that sees less far than the level's shadows reach gets them only as far as it
// sees, on a map shrunk to keep the level's texels per metre (a small room then clears and
// samples a fraction of the map).
ShadowSettings ShadowsWithin(const QualityLevel& level, float farClip) {
  // Also keeps levels without shadows, whose shadowDistance is 0, away from the division below.
  if (level.shadowMapSize <= 0 || farClip >= level.shadowDistance)
    return {level.shadowMapSize, level.shadowDistance};
  constexpr int kSmallestMap = 512;
  // On High (2048 texels, 70 m) a far clip of 35 gives a share of 0.5, so a 1024 map over 35 m. A
  // far clip of 7 would give 205 texels and is raised to 512.
  const float share = std::max(farClip, 0.f) / level.shadowDistance;
  const int size = static_cast<int>(std::ceil(static_cast<float>(level.shadowMapSize) * share));
  return {std::clamp(size, std::min(kSmallestMap, level.shadowMapSize), level.shadowMapSize),
          std::max(farClip, 0.f)};
}

}  // namespace

Renderer::Renderer(Engine& engine)
    : engine_(engine), backend_(std::make_unique<NullRenderBackend>()) {
  overlay_ = DefaultOverlaySource(engine);
}

Renderer::~Renderer() = default;

void Renderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // A null argument falls back to the null backend, so backend_ can be used everywhere without a
  // check.
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  Log::Info("renderer backend: ", backend_->Name());
}

bool Renderer::Headless() const {
  return backend_->Name() == "null";
}

// Adding a camera twice keeps its first place in the list, which decides the drawing order among
// cameras of equal depth.
void Renderer::AddCamera(Camera& camera) {
  for (const Ref<Camera>& c : cameras_)
    if (c.Get() == &camera) return;
  cameras_.emplace_back(&camera);
}

void Renderer::RemoveCamera(Camera& camera) {
  // Also clears out references whose camera is already gone.
  std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.Get() == &camera; });
}

std::vector<Camera*> Renderer::EnabledCameras() const {
  std::vector<Camera*> cameras;
  cameras.reserve(cameras_.size());
  for (const Ref<Camera>& c : cameras_)
    if (Camera* camera = c.Get(); camera && camera->IsActiveAndEnabled()) cameras.push_back(camera);
  // Lower depths draw first, so higher ones land on top; the stable sort keeps list order for
  // equal depths.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  return cameras;
}

RenderView Renderer::DescribeView(const Camera& camera, glm::ivec2 targetSize) const {
  RenderView v;
  const glm::vec4 vp = camera.Viewport();
  // The aspect is that of the camera's part of the target: a half-width viewport on 1280 x 720
  // gives 640 / 720, about 0.89. The floors keep an empty target or viewport from dividing by
  // zero.
  const float aspect = (vp.z * static_cast<float>(std::max(targetSize.x, 1))) /
                       std::max(vp.w * static_cast<float>(std::max(targetSize.y, 1)), 1e-4f);
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix(aspect);
  v.eye = camera.GetTransform().Position();
  v.nearClip = camera.NearClip();
  v.farClip = camera.FarClip();
  v.viewport = vp;
  v.clear = camera.Clear();
  v.background = camera.BackgroundColor();
  v.target = camera.TargetTexture().get();

  // Environment of the active scene.
  Scene* active = engine_.ActiveScene();
  const RenderSettings* settings = active ? active->FindSystem<RenderSettings>() : nullptr;
  // Stands in when there is no active scene or it has no RenderSettings, so the code below reads
  // both cases alike.
  const RenderSettings defaults(engine_.PersistentScene());
  const RenderSettings& rs = settings ? *settings : defaults;
  Environment& env = v.environment;
  env.sky = rs.Skybox() ? rs.Skybox().get() : RenderSettings::DefaultSky().get();
  env.reflection = env.sky;
  env.reflectionIntensity = rs.ReflectionIntensity();
  env.ambientMode = rs.GetAmbientMode();
  env.ambientFlat = rs.AmbientLight();
  env.ambientIntensity = rs.AmbientIntensity();
  env.fog = rs.Fog();
  env.fogMode = rs.GetFogMode();
  env.fogColour = rs.FogColor();
  env.fogDensity = rs.FogDensity();
  env.fogStart = rs.FogStartDistance();
  env.fogEnd = rs.FogEndDistance();
  const ReflectionProbe* probe = nullptr;
  ForEachEnabled<ReflectionProbe>(engine_, [&](ReflectionProbe& p) {
    // The strict comparison lets the first probe found win a tie in importance.
    if (!probe || p.Importance() > probe->Importance()) probe = &p;
  });
  // A probe without a source still counts: it keeps the scene's sky as the reflection but scales
  // its strength.
  if (probe) {
    if (probe->Source()) env.reflection = probe->Source().get();
    env.reflectionIntensity *= probe->Intensity();
  }

  // Lights: the brightest directional light is the sun; the nearest others are kept.
  const QualityLevel& level = engine_.Require<QualitySettings>().Current();
  const Light* sun = nullptr;
  std::vector<std::pair<float, LightItem>> locals;
  ForEachEnabled<Light>(engine_, [&](Light& l) {
    if (!camera.SeesLayer(l.GetObject().Layer())) return;
    if (l.Type() == LightType::Directional) {
      // Only one directional light survives; dimmer ones are dropped and never join the local
      // lights.
      if (!sun || l.Intensity() > sun->Intensity()) sun = &l;
      return;
    }
    LightItem item = LightItem::Of(l);
    const float d = glm::length(item.position - v.eye);
    // Skips a light whose range begins beyond the far clip distance: at 120 away with range 10 and
    // a far clip of 100, 110 > 100.
    if (d - item.range > v.farClip) return;
    locals.emplace_back(d, item);
  });
  if (sun) {
    v.sun = LightItem::Of(*sun);
    v.sunShadows = sun->CastsShadows() && level.shadowMapSize > 0;
  }
  std::stable_sort(locals.begin(), locals.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The list is sorted by distance, so the level's limit cuts off the farthest lights.
  for (const auto& [d, item] : locals) {
    if (static_cast<int>(v.lights.size()) >= level.maxLocalLights) break;
    v.lights.push_back(item);
  }
  v.shadows = ShadowsWithin(level, v.farClip);
  v.renderScale = level.renderScale;
  v.simpleShading = level.simpleShading;

  // Visible renderers, less those under level.minPixels across (in radius) on screen.
  const auto planes = FrustumPlanes(v.projection * v.view);
  // For a perspective projection this is the size in pixels of one unit seen from one unit away.
  // With a 90 degree vertical view on a full 720 pixel target it is 360, so minPixels 1 asks for a
  // radius of 1/360 per unit of distance, or about 0.28 at 100 units.
  const float pixelsPerUnit =
      0.5f * vp.w * static_cast<float>(std::max(targetSize.y, 1)) * std::abs(v.projection[1][1]);
  const float minRadiusPerMetre = level.minPixels / std::max(pixelsPerUnit, 1e-4f);
  // Carries the material's queue beside the item for sorting, since DrawItem has no field for it.
  struct Queued {
    int queue;
    DrawItem item;
  };
  std::vector<Queued> opaque, transparent;
  ForEachEnabled<MeshRenderer>(engine_, [&](MeshRenderer& r) {
    const Mesh* mesh = r.GetMesh().get();
    if (!mesh || mesh->indices.empty() || !camera.SeesLayer(r.GetObject().Layer())) return;
    const glm::mat4 world = r.GetTransform().WorldMatrix();
    const Bounds bounds = mesh->GetBounds().Transformed(world);
    if (!Visible(planes, bounds)) return;
    // Detail is chosen by the distance to the nearest point of the box, which is 0 when the eye is
    // inside it. The bounds stay those of the full mesh, whichever mesh is returned.
    mesh = r.MeshAt(glm::distance(glm::clamp(v.eye, bounds.min, bounds.max), v.eye));
    const float distance = glm::length(bounds.Center() - v.eye);
    const float radius = glm::length(bounds.max - bounds.min) * 0.5f;
    if (radius < distance * minRadiusPerMetre) return;  // too small to see from here
    // Materials without a submesh, and submeshes without a material, are left out.
    const std::size_t slots = std::min(r.MaterialCount(), mesh->SubMeshCount());
    for (std::size_t s = 0; s < slots; ++s) {
      const Material* m = r.SharedMaterials()[s].get();
      if (!m || m->Shader() == ShaderKind::Sky) continue;
      // The separate shadow mesh goes only with the full mesh; when MeshAt picked another, null
      // makes that one cast the shadow too.
      DrawItem item{mesh,
                    static_cast<std::uint32_t>(s),
                    m,
                    world,
                    distance,
                    radius,
                    bounds.Center(),
                    r.GetShadowCasting() == ShadowCasting::On,
                    r.ReceiveShadows(),
                    &r,
                    mesh == r.GetMesh().get() ? r.ShadowMesh().get() : nullptr};
      (m->IsTransparent() ? transparent : opaque).push_back({m->GetRenderQueue(), item});
    }
  });
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const Queued& a, const Queued& b) { return a.queue < b.queue; });
  // Within a queue the farthest goes first, because blending needs what lies behind to be drawn
  // already.
  std::stable_sort(transparent.begin(), transparent.end(), [](const Queued& a, const Queued& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.item.distance > b.item.distance;
  });
  v.opaque.reserve(opaque.size());
  for (Queued& q : opaque) v.opaque.push_back(q.item);
  v.transparent.reserve(transparent.size());
  for (Queued& q : transparent) v.transparent.push_back(q.item);

  // Particles, as billboards in world space.
  ForEachEnabled<ParticleSystem>(engine_, [&](ParticleSystem& ps) {
    // Particle systems are filtered by layer but not tested against the frustum.
    if (ps.ParticleCount() == 0 || !camera.SeesLayer(ps.GetObject().Layer())) return;
    ParticleBatch batch;
    batch.texture = ps.Settings().texture.get();
    batch.additive = ps.Settings().additive;
    batch.particles.reserve(ps.ParticleCount());
    for (const Particle& p : ps.Particles())
      batch.particles.push_back({ps.WorldPosition(p), ps.CurrentSize(p), ps.CurrentColour(p)});
    v.particles.push_back(std::move(batch));
  });

  // Copied from the last collected UI, so CollectOverlay must run before this for the quads to
  // belong to the current frame.
  v.worldUi = overlayCache_.world;
  return v;
}

OverlayFrame Renderer::CollectOverlay(glm::ivec2 size) const {
  OverlayFrame frame;
  if (overlay_ && backend_->WantsViews()) overlay_(frame, size);
  return frame;
}

void Renderer::DrawCameras(const std::vector<Camera*>& cameras, glm::ivec2 frameSize,
                           bool realFrame) {
  for (Camera* camera : cameras) {
    const RenderTexture* target = camera->TargetTexture().get();
    // A picture of the screen leaves camera targets alone and is no frame of theirs.
    if (target && !realFrame) continue;
    const glm::ivec2 size = target ? glm::ivec2(target->Width(), target->Height()) : frameSize;
    if (backend_->WantsViews()) backend_->DrawView(DescribeView(*camera, size));
    // Counted even if the backend wants no views, so headless runs still report their cameras.
    ++views_;
    // Raised after the draw, so a handler can read what the camera has just put in its target.
    if (realFrame) camera->afterRender.Raise(*camera);
  }
}

void Renderer::DrawFrame(const RenderTexture* capture, glm::ivec2 size, bool realFrame) {
  // Must come before DrawCameras, because DescribeView takes the world-space quads from this
  // cache.
  overlayCache_ = CollectOverlay(size);
  views_ = 0;
  backend_->BeginFrame(capture);
  DrawCameras(EnabledCameras(), size, realFrame);
  backend_->DrawOverlay(overlayCache_.screen);
}

void Renderer::Render() {
  const glm::ivec2 size = backend_->ScreenSize();
  if (drawingPaused_ || size.x <= 0 || size.y <= 0) {
    // Nothing is drawn, but cameras with targets still report (pictures come back).
    for (Camera* camera : EnabledCameras())
      if (camera->TargetTexture()) camera->afterRender.Raise(*camera);
    return;
  }
  DrawFrame(nullptr, size, true);
  backend_->EndFrame();
  // Stats are taken only here, so off-screen pictures leave LastFrameStats alone.
  stats_ = backend_->Stats();
  stats_.views = views_;
  presentPending_ = true;
}

void Renderer::EndFrame() {
  // Nothing is presented after a paused or zero-sized Render.
  if (!presentPending_) return;
  presentPending_ = false;
  const QualitySettings& quality = engine_.Require<QualitySettings>();
  backend_->Present(quality.TargetFrameRate(), quality.VSync());
}

Image Renderer::RenderToImage(Camera* camera, int width, int height) {
  if (!camera) camera = Camera::Main(engine_);
  RenderTexture capture(width, height);
  // Only the world-space quads reach this picture, through DescribeView; the screen quads are not
  // drawn.
  overlayCache_ = CollectOverlay({capture.Width(), capture.Height()});
  backend_->BeginFrame(&capture);
  if (camera) {
    RenderView view = DescribeView(*camera, {capture.Width(), capture.Height()});
    view.target = nullptr;  // into the capture, whatever the camera's own target
    view.viewport = {0.f, 0.f, 1.f, 1.f};
    backend_->DrawView(view);
  } else {
    Log::Warning("no camera to render a picture from; the picture is empty");
  }
  Image image = backend_->ReadPixels(nullptr);
  backend_->EndFrame();
  return image;
}

Image Renderer::RenderFrameToImage(int width, int height) {
  RenderTexture capture(width, height);
  // Passing false skips cameras that have their own targets and raises no after-render callbacks.
  DrawFrame(&capture, {capture.Width(), capture.Height()}, false);
  // Null means the target of the frame still open, so this has to precede EndFrame.
  Image image = backend_->ReadPixels(nullptr);
  backend_->EndFrame();
  return image;
}

Image Renderer::ReadPixels(const RenderTexture& target) {
  return backend_->ReadPixels(&target);
}

}  // namespace gh
