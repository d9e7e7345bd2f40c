/*
 * Runs the lobby's money and distance display, its garage and studio scenery, and its rating and
 * gift prompts. Start loads the wallet before the texts are refreshed, then subscribes to the back
 * event of the screen manager. The garage, studio and upgrade operations switch the scenery first
 * and then drive the other panels, which are reached by casting component references to
 * interfaces; a missing panel skips its own steps. Plain preferences hold the visit counter and
 * the rating mark, while secure preferences are flushed on application pause events.
 */
#include "lobby/LobbyManager.h"

#include <string>

#include "lobby/CarManager.h"
#include "lobby/LobbyPanels.h"
#include "lobby/UIManager.h"
#include "lobby/UIScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/AllVehicles.h"
#include "profile/ProfileContext.h"
#include "profile/StarterSettings.h"
#include "settings/Settings.h"
#include "settings/StudioLinks.h"

namespace gh {

namespace {

// An empty reference is skipped, so a scene may leave optional objects unassigned.
void Show(const Ref<Object>& object, bool shown) {
  if (Object* o = object.Get()) o->SetActive(shown);
}

void Write(const Ref<Text>& text, std::string value) {
  if (Text* t = text.Get()) t->text = std::move(value);
}

// Casts across from Component to a panel interface. The result is null both for an empty reference
// and for a component that does not implement the interface, so callers need one check.
template <typename Panel>
Panel* As(const Ref<Component>& component) {
  return dynamic_cast<Panel*>(component.Get());
}

}  // namespace

void LobbyManager::Awake() {
  Engine& engine = GetEngine();
  AllVehicles::Instance(engine).MarkAllOwned(engine);
  // The panel is shown here while the first-start key is absent; this method does not write the
  // key, so the test repeats at the next Awake.
  if (!ProfileContext::Of(engine).Plain().HasKey(StarterSettings::kFirstStartKey))
    Show(StarterSettingPanel, true);
}

void LobbyManager::Start() {
  Engine& engine = GetEngine();
  ProfileContext::Of(engine).Secure();
  // Both loads must come before the refreshes, which read the values in memory and not the
  // preferences.
  LoadMoney(engine);
  LoadDistances(engine);
  RefreshMoney();
  RefreshDistances();
  if (UIManager* stack = UIManager::Instance(engine)) {
    backListener_ =
        stack->onBackButtonPressed.AddListener([this] { OnUIManagerBackButtonPressed(); });
    // The manager is kept together with the listener id, because the id has meaning only for the
    // event that issued it.
    backSource_ = stack;
  }
  Show(CarsProperties, true);
  Resources& resources = engine.GetResources();
  // The scenery switches read these two pointers, so both are empty until Start has reached this
  // point.
  Sky1 = resources.Load<Material>("Skies/Sky1");
  Sky2 = resources.Load<Material>("Skies/Sky2");
  RateGame();
  const std::string name = ProfileContext::Of(engine).Plain().GetString(StarterSettings::kNameKey);
  if (NetworkService* network = engine.Find<NetworkService>()) network->SetNickName(name);
}

void LobbyManager::OnDestroy() {
  // Unsubscribes from the stored manager instead of asking for the current instance, which may by
  // then be another one or none.
  if (auto* stack = dynamic_cast<UIManager*>(backSource_.Get()))
    stack->onBackButtonPressed.RemoveListener(backListener_);
}

// The parameter is ignored, so the flush happens for either value of the pause flag.
void LobbyManager::OnApplicationPause(bool) {
  ProfileContext::Of(GetEngine()).Secure().Flush();
}

void LobbyManager::RefreshMoney() {
  Write(MainMoneyText, std::to_string(MainMoney.Get()));
}

void LobbyManager::RefreshDistances() {
  Write(TotalDistanceText, std::to_string(TotalDistance.Get()) + " km");
  Write(ClassicDistanceText, std::to_string(ClasicDistance.Get()) + " km");
  Write(MountaindistanceText, std::to_string(MountainDistance.Get()) + " km");
  Write(NYnightDistanceText, std::to_string(NyNighyDistance.Get()) + " km");
}

// Counts a visit and prompts on multiples of kRatePromptEvery. A stored 2 becomes 3, and 3 % 3 ==
// 0 shows the panel; 4 and 5 do not, 6 does. Once the rating key exists the early return also
// freezes the counter.
void LobbyManager::RateGame() {
  PlainPrefs& prefs = ProfileContext::Of(GetEngine()).Plain();
  if (prefs.HasKey(kRateGameKey)) return;
  LobbyCounter = prefs.GetInt(kLobbyCounterKey, 0) + 1;
  prefs.SetInt(kLobbyCounterKey, LobbyCounter);
  if (LobbyCounter % kRatePromptEvery == 0) Show(RateGamePanel, true);
}

void LobbyManager::OnRate() {
  // The platform layer knows no phone maker, so every device gets the common store page.
  GetEngine().OpenURL(std::string(StudioLinks::kStorePage));
  // RateGame tests for the presence of this key, not its value, so writing it ends the prompts.
  ProfileContext::Of(GetEngine()).Plain().SetInt(kRateGameKey, 1);
}

// Graphic levels 2 and 3 count as high. Without a settings reference the answer is false, and the
// scenery switches then leave both reflection objects as they are.
bool LobbyManager::HighGraphics() const {
  const Settings* settings = Settings_Script.Get();
  return settings && (settings->Graphic == 2 || settings->Graphic == 3);
}

// The counterpart of TurnStudioLocation: each hides the other's objects and sets the skybox and
// fog itself, so either can be called from whichever set is showing.
void LobbyManager::TurnGarageLocation() {
  RenderSettings& look = GetScene().System<RenderSettings>();
  look.SetSkybox(Sky1);
  for (const Ref<Object>& o : StudioSpawn) Show(o, false);
  for (const Ref<Object>& o : GarageSpawn) Show(o, true);
  look.SetFog(false);
  Show(GarageParticles, true);
  if (HighGraphics()) {
    Show(ReflectionStudio, false);
    Show(ReflectionGarage, true);
  }
}

void LobbyManager::TurnStudioLocation() {
  RenderSettings& look = GetScene().System<RenderSettings>();
  look.SetSkybox(Sky2);
  for (const Ref<Object>& o : GarageSpawn) Show(o, false);
  for (const Ref<Object>& o : StudioSpawn) Show(o, true);
  look.SetFog(true);
  // The fog distances are set on entering the studio set only; the garage set just turns fog off,
  // so they need no restoring there.
  look.SetFogStartDistance(kStudioFogStart);
  look.SetFogEndDistance(kStudioFogEnd);
  if (HighGraphics()) {
    Show(ReflectionGarage, false);
    Show(ReflectionStudio, true);
  }
}

// Brings back the garage set and the chosen car. This is both a bound operation and the step run
// when the back key lands on the garage screen.
void LobbyManager::OnGarage() {
  TurnGarageLocation();
  Show(GarageText, true);
  Show(BackText, false);
  CarManager* garage = CarManager_Script.Get();
  if (garage) {
    Engine& engine = GetEngine();
    const AllVehicles& catalogue = AllVehicles::Instance(engine);
    const int chosen = AllVehicles::Choosen(engine);
    for (int i = 0; i < catalogue.Count(); ++i) {
      // The chosen value is a vehicle id, whereas CarManager works with positions in Data. If id 7
      // sits at position 2, CarInstantiation and CarIndex both get 2. With no matching id,
      // CarIndex is left unchanged here.
      if (catalogue.Data[static_cast<std::size_t>(i)].vehicleID == chosen) {
        garage->CarInstantiation(i);
        garage->CarIndex = i;
      }
    }
  }
  if (auto* studio = As<IPaintStudio>(Studio_Script)) studio->SetActiving_False();
  Show(CarsProperties, true);
  // Called last, after CarIndex has been set to the chosen car's position.
  if (garage) garage->NextAndPrev();
}

void LobbyManager::OnCareer() {
  Show(GarageText, false);
  Show(BackText, true);
  Show(CarsProperties, false);
  if (auto* career = As<ICareerPanel>(CareerPanel_Script)) career->StartSounds();
}

void LobbyManager::OnStudio() {
  // The scenery changes even when no paint studio is present; only the editing steps below depend
  // on it.
  TurnStudioLocation();
  auto* studio = As<IPaintStudio>(Studio_Script);
  if (!studio) return;
  studio->StudioStart();
  const CarManager* garage = CarManager_Script.Get();
  // The studio receives the garage's current car, or null when there is no CarManager or it holds
  // no car. The car is handed over before the reset and load steps.
  studio->SetCar(garage ? garage->THECAR.Get() : nullptr);
  studio->ResetAllToZero();
  studio->LoadUI();
  studio->AtStart();
}

void LobbyManager::OnUpgrade() {
  // The upgrade screen shares the studio scenery.
  TurnStudioLocation();
  if (auto* upgrade = As<IUpgradeScreen>(Upgrade_Script)) {
    upgrade->ResetAllToZero();
    upgrade->Load();
  }
}

void LobbyManager::OnSettingsScreen() {
  Show(CarsProperties, false);
  Show(GarageText, false);
  Show(BackText, true);
}

void LobbyManager::OnUIManagerBackButtonPressed() {
  const UIManager* stack = UIManager::Instance(GetEngine());
  // The event is raised after the screen manager has gone back, so currentActiveScreen is the
  // screen arrived at. Testing garageScreen first keeps an unassigned reference from matching an
  // empty current screen.
  if (stack && garageScreen && stack->currentActiveScreen == garageScreen.Get()) OnGarage();
}

void LobbyManager::DailyGift() {
  if (auto* gifts = As<IDailyGifts>(Daily_Gifts_Script); gifts && gifts->TodayFirstTime())
    StartRoutine(OpenGiftsLater());
}

// Presses the gift button one second after DailyGift started it, then clears the first-time flag.
// The references are looked up again after the wait because the objects may have gone meanwhile;
// the flag is cleared even if there is no button.
Routine LobbyManager::OpenGiftsLater() {
  co_await WaitSeconds{1.f};
  if (Button* button = Gifts_Button.Get()) button->Press();
  if (auto* gifts = As<IDailyGifts>(Daily_Gifts_Script)) gifts->ClearTodayFirstTime();
}

void LobbyManager::Reflect(TypeBuilder<LobbyManager>& t) {
  // Builds getters that keep a reference to a process-wide counter and read it when called, so
  // they report the current amount and ignore the instance passed in.
  const auto value = [](const ObscuredInt& v) {
    return [&v](const LobbyManager*) { return nlohmann::json(v.Get()); };
  };
  t.Method("OnGarage", &LobbyManager::OnGarage)
      .Method("OnCareer", &LobbyManager::OnCareer)
      .Method("OnStudio", &LobbyManager::OnStudio)
      .Method("OnUpgrade", &LobbyManager::OnUpgrade)
      .Method("OnSettingsScreen", &LobbyManager::OnSettingsScreen)
      .Method("OnRate", &LobbyManager::OnRate)
      .Method("RefreshMoney", &LobbyManager::RefreshMoney)
      .Getter("MainMoney", value(MainMoney))
      .Getter("TotalDistance", value(TotalDistance))
      .Getter("ClasicDistance", value(ClasicDistance))
      .Getter("MountainDistance", value(MountainDistance))
      .Getter("NyNighyDistance", value(NyNighyDistance))
      .Field("LobbyCounter", &LobbyManager::LobbyCounter)
      .Field("RateGamePanel", &LobbyManager::RateGamePanel)
      .Field("StarterSettingPanel", &LobbyManager::StarterSettingPanel);
}

}  // namespace gh
