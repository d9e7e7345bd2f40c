// A process-wide service of the engine (input, tweens, audio, renderer): set by the app
// or created on first use, called at fixed points of every frame.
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
