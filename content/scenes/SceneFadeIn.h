// The loading screen a scene opens under: it covers the first frames (the lobby's first
// frame still builds its car and opens its first screen) and then fades away, so the
// scene is never seen before its loading fade has ended.
#pragma once

#include "platform/core/Component.h"

namespace gh {

class Object;
class Scene;

class SceneFadeIn : public Component {
  GH_COMPONENT(SceneFadeIn)
 public:
  static constexpr int kHoldFrames = 3;
  static constexpr float kFadeSeconds = 0.35f;

  // A full-screen loading screen of `scene` (its picture and name) on `canvas`, with this
  // component, drawn over the rest.
  static SceneFadeIn& Build(Scene& scene, Object& canvas);

  void Update() override;

 private:
  int frames_ = 0;
  float fading_ = 0.f;
};

}  // namespace gh
