// The driving screen's own behaviour: nitro effects while boost is held, the unlimited-
// lives badge, pause and resume (time scale 0 and 1; Escape or the pad's Start toggles),
// restart and leave. Leaving or restarting a career run settles it at once (exactly once),
// shows the results panel, and Continue opens the next scene behind the loading fade.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace gh {

class GameFinish;
class VehicleMobileButtons;

class GameCanvas : public Component {
  GH_COMPONENT(GameCanvas)
 public:
  static constexpr float kBoostShown = 0.2f;

  // --- scene references
  Ref<VehicleMobileButtons> MobileButtons;  // the registry's when not set
  Ref<Object> NosParticle, NosBtnParticle, NosBtnParticle2;
  bool ISComputer = false;  // the nitro effects never show
  Ref<Object> UnlimitedLives;
  Ref<GameFinish> GameFinish_Script;
  Ref<Object> RestartButton;
  Ref<Object> Loading, car2;
  Ref<Object> PauseMenu;     // shown while paused
  Ref<Object> ResultsPanel;  // the results of a left career run; GameFinish's object when not set
  Ref<Object> Hud;           // hidden while the results are up

  // --- bound operations
  void OnPause();
  void OnResume();
  void OnRestart();
  void OnMenu();
  // The results panel's Continue: on to the scene the player chose.
  void OnContinue();
  void OpenScene(std::string Name);

  bool Paused() const { return paused_; }
  bool Leaving() const { return !target_.empty(); }
  bool ShowingResults() const { return showingResults_; }
  const std::string& Target() const { return target_; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Reflect(TypeBuilder<GameCanvas>& t);

 private:
  void Leave(std::string scene);
  void ShowResults();
  void ShowNitro(bool on);
  Routine OpenSceneRoutine(std::string name);

  std::string target_;  // the scene the player is leaving for
  bool paused_ = false;
  bool showingResults_ = false;
  bool opening_ = false;
  bool nitroShown_ = true;  // unknown until the first step sets it
};

}  // namespace gh
