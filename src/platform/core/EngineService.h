// A process-wide service of the engine (input, tweens, audio, renderer): registered by the
// app at start, called at fixed points of every frame in registration order.
#pragma once

namespace gh {

class Scene;

class EngineService {
 public:
  EngineService() = default;
  EngineService(const EngineService&) = delete;
  EngineService& operator=(const EngineService&) = delete;
  virtual ~EngineService() = default;

  virtual void BeginFrame() {}          // before any component runs (input latches here)
  virtual void Update(float dt) {}      // after the components' Update
  virtual void LateUpdate(float dt) {}  // after the components' LateUpdate
  virtual void Render() {}              // after LateUpdate; draws the frame
  virtual void EndFrame() {}            // after the end-of-frame routines
  virtual void SceneUnloading(Scene& scene) {}
  virtual void SceneLoaded(Scene& scene) {}
};

}  // namespace gh
