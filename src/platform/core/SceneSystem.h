// A per-scene service (a physics world, a traffic simulation): created on first use,
// called by the frame loop, destroyed with its scene.
#pragma once

namespace gh {

class Scene;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;
  virtual ~SceneSystem() = default;

  Scene& GetScene() const { return scene_; }

  // After the components' FixedUpdate of each fixed step (the physics hook).
  virtual void FixedStep(float dt) {}
  // After the components' Update / LateUpdate of each frame.
  virtual void Update(float dt) {}
  virtual void LateUpdate(float dt) {}

 private:
  Scene& scene_;
};

}  // namespace gh
