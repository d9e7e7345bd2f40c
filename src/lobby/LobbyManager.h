// The lobby's controller: on every lobby start it marks every car owned, asks for the
// first-start profile while it is missing, loads and shows the wallet and distance
// records, arranges the garage or studio set for the screen in view, asks for a rating
// every third visit and returns the car to the garage on the back key. It carries the
// process-wide wallet (LobbyManager::MainMoney, LobbyManager::SaveMoeny(engine), ...).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "profile/PlayerWallet.h"

namespace gh {

class Button;
class CarManager;
class Material;
class Settings;
class Text;
class UIScreen;

class LobbyManager : public Component, public PlayerWallet {
  GH_COMPONENT(LobbyManager)

 public:
  static constexpr std::string_view kLobbyCounterKey = "LobbyCounter";
  static constexpr std::string_view kRateGameKey = "RateGame";
  static constexpr int kRatePromptEvery = 3;
  static constexpr float kStudioFogStart = 10.f;
  static constexpr float kStudioFogEnd = 25.f;

  // --- scene references
  Ref<Object> GarageText;
  Ref<Object> BackText;
  Ref<UIScreen> garageScreen;
  Ref<Text> MainMoneyText;
  Ref<Text> TotalDistanceText;
  Ref<Text> ClassicDistanceText;
  Ref<Text> MountaindistanceText;
  Ref<Text> NYnightDistanceText;
  Ref<CarManager> CarManager_Script;
  // The later panels, reached through their interfaces (LobbyPanels.h) when present.
  Ref<Component> CareerPanel_Script;
  Ref<Component> Studio_Script;
  Ref<Component> Upgrade_Script;
  Ref<Settings> Settings_Script;
  Ref<Component> Daily_Gifts_Script;
  Ref<Object> CarsProperties;
  Ref<Object> RateGamePanel;
  Ref<Object> StarterSettingPanel;
  std::vector<Ref<Object>> GarageSpawn;
  std::vector<Ref<Object>> StudioSpawn;
  Ref<Object> GarageParticles;
  Ref<Object> ReflectionGarage;
  Ref<Object> ReflectionStudio;
  Ref<Button> Gifts_Button;

  // --- working values
  int LobbyCounter = 0;
  std::shared_ptr<Material> Sky1;
  std::shared_ptr<Material> Sky2;

  // --- bound operations
  void OnGarage();
  void OnCareer();
  void OnStudio();
  void OnUpgrade();
  void OnSettingsScreen();
  void OnRate();
  // --- steps, also called by other panels
  void TurnGarageLocation();
  void TurnStudioLocation();
  void RateGame();
  void OnUIManagerBackButtonPressed();
  void DailyGift();
  // Writes the balance into MainMoneyText (plain digits).
  void RefreshMoney();
  void RefreshDistances();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  static void Reflect(TypeBuilder<LobbyManager>& t);

 private:
  Routine OpenGiftsLater();
  bool HighGraphics() const;
  ListenerId backListener_ = 0;
  Ref<Component> backSource_;  // the screen manager subscribed to
};

}  // namespace gh
