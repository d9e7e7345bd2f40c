// The driving screen of a location: HUD (score, near-miss pop-ups, speedometer, gear,
// nitro, pause, respawn and horn), the pause menu (resume, restart, garage, settings, the
// traffic slider), the results panel of a finished run, the loading fade, and the notice
// shown when the selected car cannot be created.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace gh {

class Camera;
class GameCanvas;
class GameFinish;
class GameManager;
class Object;
class Scene;
class ScoreCounter;

struct DrivingUiLinks {
  GameManager* manager = nullptr;
  ScoreCounter* counter = nullptr;
  Camera* camera = nullptr;
  float farClip = 1000.f;
  // Filled by the builder.
  std::vector<Ref<Object>> careerObjects;
  std::vector<Ref<Object>> freeDriveObjects;
  Object* noCarNotice = nullptr;
};

GameCanvas& BuildDrivingUi(Scene& scene, DrivingUiLinks& links);

}  // namespace gh
