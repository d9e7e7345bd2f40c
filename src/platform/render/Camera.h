// A view into the scene: field of view, clip planes, what it clears to (the sky or a
// colour), its order among cameras, the layers it sees, and an optional off-screen
// target. `afterRender` is raised each time it has drawn a frame, on every backend.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/RenderTexture.h"

namespace gh {

class Engine;
class Scene;

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
};

class Camera : public Component {
  GH_COMPONENT(Camera)
 public:
  // The enabled camera on an active object tagged "MainCamera", else the first enabled
  // one; the active scene first, then the scene that survives loads. Null when none.
  static Camera* Main(Engine& engine);
  static Camera* Main(const Scene& scene);

  // --- projection
  float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees);
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetNearClip(float distance);
  void SetFarClip(float distance);
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float OrthographicSize() const { return orthoSize_; }  // half the view height
  void SetOrthographicSize(float halfHeight) { orthoSize_ = halfHeight; }

  // --- what and where it draws
  CameraClear Clear() const { return clear_; }
  void SetClear(CameraClear clear) { clear_ = clear; }
  glm::vec4 BackgroundColor() const { return background_; }
  void SetBackgroundColor(glm::vec4 c) { background_ = c; }
  float Depth() const { return depth_; }  // lower draws first
  void SetDepth(float depth) { depth_ = depth; }
  std::uint32_t CullingMask() const { return cullingMask_; }  // bit n: layer n is seen
  void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
  bool SeesLayer(int layer) const;
  // Normalised viewport on its target: x, y (bottom-left), width, height.
  glm::vec4 Viewport() const { return viewport_; }
  void SetViewport(glm::vec4 rect) { viewport_ = rect; }
  // Draws into this texture instead of the screen while set.
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }

  Event<Camera&> afterRender;

  // An enabled camera on an active object is drawn by the engine's renderer (made here
  // when there is none yet: headless until the app sets a backend), so its pictures and
  // after-render callbacks work in every run.
  void OnEnable() override;
  void OnDisable() override;

  // Values the automation driver reads.
  static void Reflect(TypeBuilder<Camera>& t);

  // --- maths (screen: pixels, origin bottom-left)
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // x, y in pixels of a screen of `screenSize`; z is the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const;
  Ray ScreenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const;

 private:
  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  bool orthographic_ = false;
  float orthoSize_ = 5.f;
  CameraClear clear_ = CameraClear::Skybox;
  glm::vec4 background_{0.19f, 0.30f, 0.47f, 1.f};
  float depth_ = 0.f;
  std::uint32_t cullingMask_ = 0xffffffffu;
  glm::vec4 viewport_{0.f, 0.f, 1.f, 1.f};
  std::shared_ptr<RenderTexture> target_;
};

}  // namespace gh
