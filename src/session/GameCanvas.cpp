/*
 * Runs the pause menu, the nitro effects and the way out of a driving scene. Restart and menu both
 * go through Leave, which records the target scene, settles a career run and then either shows the
 * results or opens the target at once. After the results, OnContinue finishes the departure. A
 * non-empty target_ blocks pausing, and opening_ lets a single scene change through.
 */
#include "session/GameCanvas.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "session/CareerPanel.h"
#include "session/GameFinish.h"
#include "session/LoadingFade.h"
#include "session/PlayerCar.h"
#include "session/ScoreCounter.h"

namespace gh {

namespace {
constexpr std::string_view kLobby = "Lobby";

void SetActive(const Ref<Object>& object, bool active) {
  if (Object* o = object.Get()) o->SetActive(active);
}
}  // namespace

void GameCanvas::Reflect(TypeBuilder<GameCanvas>& t) {
  t.Method("OnPause", &GameCanvas::OnPause)
      .Method("OnResume", &GameCanvas::OnResume)
      .Method("OnRestart", &GameCanvas::OnRestart)
      .Method("OnMenu", &GameCanvas::OnMenu)
      .Method("OnContinue", &GameCanvas::OnContinue)
      .Field("ISComputer", &GameCanvas::ISComputer)
      .Field("Paused", &GameCanvas::Paused)
      .Field("ShowingResults", &GameCanvas::ShowingResults)
      .Field("Target", &GameCanvas::Target);
}

void GameCanvas::Start() {
  SetActive(UnlimitedLives, true);
  if (CareerPanel::isOnlineGame(GetEngine())) SetActive(RestartButton, false);
  SetActive(PauseMenu, false);
}

void GameCanvas::Update() {
  // OpenScene can also be called directly, which leaves target_ empty; then opening_ is what keeps
  // the pause key from stopping time during the fade.
  if (opening_ || showingResults_) return;
  const Input* input = GetEngine().Find<Input>();
  if (!input) return;
  if (input->GetKeyDown(Key::Escape) || input->GamepadButtonDown(GamepadButton::Start))
    paused_ ? OnResume() : OnPause();
}

void GameCanvas::FixedUpdate() {
  const VehicleMobileButtons* buttons = MobileButtons.Get();
  if (!buttons) {
    const VehicleRegistry* registry = GetEngine().Find<VehicleRegistry>();
    buttons = registry ? registry->MobileButtons() : nullptr;
  }
  const float boost = buttons ? buttons->BoostInput() : 0.f;
  ShowNitro(boost >= kBoostShown && !ISComputer);
}

void GameCanvas::ShowNitro(bool on) {
  // nitroShown_ starts out true, so the first step without boost gets past this test and switches
  // off effects that the scene left on. After that the objects are touched only on a change.
  if (on == nitroShown_) return;
  nitroShown_ = on;
  SetActive(NosParticle, on);
  SetActive(NosBtnParticle, on);
  SetActive(NosBtnParticle2, on);
}

void GameCanvas::OnPause() {
  // Leave has already set the time scale back to 1; a pause now would freeze the scene behind the
  // results.
  if (Leaving()) return;
  GetEngine().GetTime().SetTimeScale(0.f);
  paused_ = true;
  SetActive(PauseMenu, true);
}

void GameCanvas::OnResume() {
  GetEngine().GetTime().SetTimeScale(1.f);
  paused_ = false;
  SetActive(PauseMenu, false);
}

void GameCanvas::OnRestart() {
  const Scene* scene = GetEngine().ActiveScene();
  Leave(scene ? scene->Name() : std::string(kLobby));
}

void GameCanvas::OnMenu() {
  Leave(std::string(kLobby));
}

void GameCanvas::Leave(std::string scene) {
  // Never leave the game paused, whatever comes next.
  GetEngine().GetTime().SetTimeScale(1.f);
  paused_ = false;
  // The first choice stands: pressing menu after restart still reloads the current scene.
  if (Leaving()) {
    Log::Debug("GameCanvas: already leaving for ", target_);
    return;
  }
  target_ = std::move(scene);
  SetActive(PauseMenu, false);
  GameFinish* finish = GameFinish_Script.Get();
  // FreeDrive 0 means a career run. With FreeDrive 0 an online room is settled here too, but the
  // next test sends it on without the results.
  if (CareerPanel::FreeDrive(GetEngine()) == 0 && finish) finish->SaveAndLoad();
  // A career run shows what it earned first; free drive and online rooms go at once.
  if (CareerPanel::FreeDrive(GetEngine()) == 0 && !CareerPanel::isOnlineGame(GetEngine()) &&
      finish) {
    ShowResults();
    return;
  }
  OpenScene(target_);
}

void GameCanvas::ShowResults() {
  showingResults_ = true;
  // The run is over: the counter stops, and the car no longer answers the controls and
  // brakes to a stop behind the panel.
  if (GameFinish* finish = GameFinish_Script.Get())
    if (ScoreCounter* counter = finish->ScoreCounter_Script.Get()) counter->SetEnabled(false);
  PlayerCar::Park(GetEngine());
  if (VehicleMobileButtons* buttons = MobileButtons.Get()) buttons->SetHidden(true);
  SetActive(Hud, false);
  Object* panel = ResultsPanel.Get();
  if (!panel)
    if (GameFinish* finish = GameFinish_Script.Get()) panel = &finish->GetObject();
  if (panel) panel->SetActive(true);
}

void GameCanvas::OnContinue() {
  // Ignored before the results are up and after the first press; target_ still holds the scene
  // given to Leave.
  if (!showingResults_ || opening_) return;
  OpenScene(target_);
}

void GameCanvas::OpenScene(std::string Name) {
  if (opening_) return;
  opening_ = true;
  StartRoutine(OpenSceneRoutine(std::move(Name)));
}

Routine GameCanvas::OpenSceneRoutine(std::string name) {
  // The load waits for the fade and one more second, so the change happens behind the loading
  // screen.
  co_await LoadingFade::FadeIn(Loading, car2);
  co_await WaitSeconds{1.f};
  GetEngine().LoadScene(name);
}

}  // namespace gh
