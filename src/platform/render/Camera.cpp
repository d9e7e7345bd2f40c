/*
 * Picks the main camera of a scene, registers enabled cameras with the renderer, and converts
 * between world and screen space. Selection tries the renderer's list first and searches the scene
 * only when the order of cameras decides the answer. The conversions all build on ViewMatrix and
 * ProjectionMatrix, so a change of axis or clip range there reaches both the screen point and the
 * ray.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace gh {

namespace {

constexpr std::string_view kMainTag = "MainCamera";

// When firstKnown is false, several cameras were enabled and `first` is just one of them, so it
// must be read through First().
struct Found {
  Camera* tagged = nullptr;  // the first enabled camera tagged as the main one
  Camera* first = nullptr;   // the first enabled camera
  bool firstKnown = true;
};

// In hierarchy order: the answer by definition, and a search through every object.
Found Search(const Scene& scene) {
  Found found;
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (!c->Enabled()) continue;
    if (!found.first) found.first = c;
    if (c->GetObject().CompareTag(kMainTag)) {
      found.tagged = c;
      // The first tagged camera wins; `first` is already set by now, since it is filled before the
      // tag is tested.
      break;
    }
  }
  return found;
}

// The renderer's list of enabled cameras settles it without the search while the order
// does not matter: at most one tagged, and for the first, at most one at all.
Found Find(const Scene& scene) {
  const Renderer* renderer = scene.GetEngine().Find<Renderer>();
  if (!renderer) return Search(scene);
  Found found;
  int tagged = 0, enabled = 0;
  for (const Ref<Camera>& ref : renderer->KnownCameras()) {
    Camera* c = ref.Get();
    if (!c || &c->GetScene() != &scene || !c->IsActiveAndEnabled()) continue;
    ++enabled;
    // Each match overwrites the last, so this is the first camera only if there is just one.
    found.first = c;
    if (c->GetObject().CompareTag(kMainTag)) {
      ++tagged;
      found.tagged = c;
    }
  }
  if (tagged > 1) return Search(scene);
  // With three enabled cameras and one tagged, the tagged one is returned without a search. With
  // none tagged, First() has to search.
  found.firstKnown = enabled <= 1;
  return found;
}

Camera* First(const Scene& scene, const Found& found) {
  return found.firstKnown ? found.first : Search(scene).first;
}

}  // namespace

Camera* Camera::Main(const Scene& scene) {
  const Found found = Find(scene);
  return found.tagged ? found.tagged : First(scene, found);
}

// Tags are checked in both scenes before any fallback, so a tagged camera in the persistent scene
// beats an untagged one in the active scene.
Camera* Camera::Main(Engine& engine) {
  const Scene* scenes[] = {engine.ActiveScene(), &engine.PersistentScene()};
  Found found[2];
  for (int i = 0; i < 2; ++i) {
    if (!scenes[i]) continue;
    found[i] = Find(*scenes[i]);
    if (found[i].tagged) return found[i].tagged;
  }
  for (int i = 0; i < 2; ++i)
    if (scenes[i])
      if (Camera* c = First(*scenes[i], found[i])) return c;
  return nullptr;
}

void Camera::OnEnable() {
  GetEngine().Require<Renderer>().AddCamera(*this);
}

void Camera::OnDisable() {
  // Find, unlike the Require in OnEnable, so that disabling a camera does not create a renderer.
  if (Renderer* renderer = GetEngine().Find<Renderer>()) renderer->RemoveCamera(*this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  using J = nlohmann::json;
  t.Field("farClipPlane", &Camera::far_)
      .Field("nearClipPlane", &Camera::near_)
      .Field("fieldOfView", &Camera::fieldOfView_)
      .Getter("hasTargetTexture",
              [](const Camera* c) -> J { return c ? J(c->target_ != nullptr) : J(); });
}

void Camera::SetFieldOfView(float degrees) {
  // Near 0 or 180 degrees the tangent in the perspective matrix degenerates.
  fieldOfView_ = std::clamp(degrees, 1.f, 179.f);
}
void Camera::SetNearClip(float distance) {
  near_ = std::max(distance, 0.001f);
}
void Camera::SetFarClip(float distance) {
  far_ = std::max(distance, near_ + 0.01f);
}

bool Camera::SeesLayer(int layer) const {
  // The range is tested first because shifting by a negative amount or by 32 and more is
  // undefined.
  return layer >= 0 && layer < 32 && (cullingMask_ & (1u << layer)) != 0;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The camera looks along its +Z; GL's view space looks along -Z.
  const glm::mat4 rigid =
      glm::translate(glm::mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
  // The flip comes after the inverse, so a point 10 units ahead of the camera ends up at view z
  // -10.
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  aspect = std::max(aspect, 1e-4f);
  // Raising the near plane does not move the far one, so the gap is enforced again: near 5 with
  // far 2 uses 5.01.
  const float farClip = std::max(far_, near_ + 0.01f);
  if (orthographic_)
    return glm::ortho(-orthoSize_ * aspect, orthoSize_ * aspect, -orthoSize_, orthoSize_, near_,
                      farClip);
  return glm::perspective(glm::radians(fieldOfView_), aspect, near_, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
  const glm::vec4 clip = ProjectionMatrix(screenSize.x / std::max(screenSize.y, 1.f)) * view;
  // Keeps the division finite. A point behind a perspective camera still gets x and y, but
  // mirrored, so callers need to check that z is positive.
  const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  // Viewport in pixels: (0.5, 0, 0.5, 1) on 1920x1080 gives x 960 and width 960, so the view's
  // centre lands at x 1440.
  const glm::vec4 vp = viewport_ * glm::vec4(screenSize, screenSize);
  return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.z, vp.y + (ndc.y * 0.5f + 0.5f) * vp.w, -view.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const {
  const glm::vec4 vp = viewport_ * glm::vec4(screenSize, screenSize);
  const glm::vec2 ndc =
      ((pixel - glm::vec2(vp.x, vp.y)) / glm::max(glm::vec2(vp.z, vp.w), 1.f)) * 2.f - 1.f;
  const glm::mat4 inv = glm::inverse(ProjectionMatrix(vp.z / std::max(vp.w, 1.f)) * ViewMatrix());
  // Unprojects the pixel at two depths and joins the points, which works for perspective and
  // orthographic views alike. Dividing by w undoes the projection.
  glm::vec4 a = inv * glm::vec4(ndc, -1.f, 1.f), b = inv * glm::vec4(ndc, 1.f, 1.f);
  a /= a.w;
  b /= b.w;
  return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

}  // namespace gh
