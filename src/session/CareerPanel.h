// The lobby's career panel: where the player picks a location (unlocking the mountain and
// the night city once each with coins), the online mode, and the kind of run (free drive,
// traffic on or off). The run switches are process-wide values that the driving scene reads.
#pragma once

#include <string>

#include "lobby/LobbyPanels.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/RunMode.h"

namespace gh {

class AudioSource;
class Button;
class Text;
class Toggle;

class CareerPanel : public Component, public ICareerPanel {
  GH_COMPONENT(CareerPanel)
 public:
  // --- the run switches, never stored: the engine's RunMode (see there)
  static int& FreeDrive(Engine& engine) { return engine.Require<RunMode>().FreeDrive; }
  static int& NoTraffic(Engine& engine) { return engine.Require<RunMode>().NoTraffic; }
  static bool& isOnlineGame(Engine& engine) { return engine.Require<RunMode>().isOnlineGame; }

  // --- settings of the panel
  int Price_Mountain = 80000;
  int Price_NightNY = 150000;

  // --- working values
  int Mountain = 0;     // 1 once unlocked
  int NightNY = 0;      // 1 once unlocked
  int WhichCliked = 0;  // the unlock being confirmed: 1 mountain, 2 night city

  // --- scene references
  Ref<Object> OpenedMountain, ClosedMountain, OpenedNightNY, ClosedNightNy;
  Ref<Object> OpenedMultiplayer, ClosedMultiplayer;
  Ref<Object> New_Mountain, New_NightNy, New_Multiplayer;
  Ref<Object> Selected_Classic, Selected_Mountain, Selected_NightNY, Selected_Multiplayer;
  Ref<Object> OpenLocation;  // the unlock confirmation
  Ref<Text> Yes_OpenLocation;
  Ref<Toggle> FreeDrive_Toogle, NoTraffic_Toogle;
  Ref<Button> MultiplayerBtn;
  Ref<Object> LoadingPanel, car2;  // faded in before the scene change
  Ref<AudioSource> FxSound1, FxSound2, FxSound3;
  Ref<Text> CarName;
  Ref<Text> MainMoneyText;  // the lobby's coin display; found by name when not set

  // --- bound operations
  void OnClassic();
  void OnMountain();
  void OnNightNY();
  void OnMultiplayer();
  void OnYes_Location();
  void FreeDriveToggleValueChanged();
  void NoTrafficToggleValueChanged();
  void OnLoad();
  void LoadScene(std::string str);
  void StartSounds() override;
  Text* CarNameText() override { return CarName.Get(); }

  // The scene a LoadScene routine is heading for (empty when none runs).
  const std::string& PendingScene() const { return pendingScene_; }

  void OnEnable() override;
  void Start() override;

  static void Reflect(TypeBuilder<CareerPanel>& t);

 private:
  // The unlock of one location: its key, price, working value and the scene it opens.
  struct Lock {
    std::string_view key;
    int price;
    int* unlocked;
  };
  Lock LockFor(int which);
  void AskToUnlock(int which);
  void RefreshCoins();
  Routine LoadSceneRoutine(std::string name);
  Routine SoundsRoutine();

  std::string pendingScene_;
};

}  // namespace gh
