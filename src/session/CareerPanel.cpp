/*
 * Lets the player pick a driving location, unlock a closed one with coins and set the free-drive
 * and no-traffic switches. OnLoad reads the unlock keys into the panel's fields and opens the
 * matching plates; a tap on a location then either loads its scene or, through AskToUnlock,
 * remembers it in WhichCliked for OnYes_Location to charge. The switches write to the engine's
 * shared RunMode, and switching either one off turns the other on. Scene loading runs as a routine
 * that waits for the loading fade before it switches scenes.
 */
#include "session/CareerPanel.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "session/CareerLocation.h"
#include "session/LoadingFade.h"

namespace gh {

namespace {
void SetActive(const Ref<Object>& object, bool active) {
  if (Object* o = object.Get()) o->SetActive(active);
}
const CareerLocation& MountainLocation() {
  return CareerLocations::ByIndex(CareerLocations::kMountain);
}
const CareerLocation& NightLocation() {
  return CareerLocations::ByIndex(CareerLocations::kNightCity);
}
}  // namespace

void CareerPanel::Reflect(TypeBuilder<CareerPanel>& t) {
  t.Method("OnClassic", &CareerPanel::OnClassic)
      .Method("OnMountain", &CareerPanel::OnMountain)
      .Method("OnNightNY", &CareerPanel::OnNightNY)
      .Method("OnMultiplayer", &CareerPanel::OnMultiplayer)
      .Method("OnYes_Location", &CareerPanel::OnYes_Location)
      .Method("FreeDriveToggleValueChanged", &CareerPanel::FreeDriveToggleValueChanged)
      .Method("NoTrafficToggleValueChanged", &CareerPanel::NoTrafficToggleValueChanged)
      .Method("OnLoad", &CareerPanel::OnLoad)
      .Method("StartSounds", &CareerPanel::StartSounds)
      .Field("Mountain", &CareerPanel::Mountain)
      .Field("NightNY", &CareerPanel::NightNY)
      .Field("WhichCliked", &CareerPanel::WhichCliked)
      .Field("Price_Mountain", &CareerPanel::Price_Mountain)
      .Field("Price_NightNY", &CareerPanel::Price_NightNY)
      .ClassValue("FreeDrive", [](Engine& e) { return nlohmann::json(FreeDrive(e)); })
      .ClassValue("NoTraffic", [](Engine& e) { return nlohmann::json(NoTraffic(e)); })
      .ClassValue("isOnlineGame", [](Engine& e) { return nlohmann::json(isOnlineGame(e)); })
      .Getter("PendingScene", [](const CareerPanel* c) -> nlohmann::json {
        if (!c) return nullptr;
        return c->PendingScene();
      });
}

void CareerPanel::OnEnable() {
  OnLoad();
}

void CareerPanel::Start() {
  Engine& engine = GetEngine();
  ProfileContext::Of(engine).Secure();
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  const int chosen = AllVehicles::Choosen(engine);
  if (Text* name = CarName.Get(); name && catalogue.IsPosition(chosen))
    name->text = catalogue.Data[static_cast<std::size_t>(chosen)].vehicleName;
  OnLoad();

  // The listeners go on before the switches are set below, so that a switch changed there also
  // passes through its handler.
  if (Toggle* t = FreeDrive_Toogle.Get())
    t->onValueChanged.AddListener([this](bool) { FreeDriveToggleValueChanged(); });
  if (Toggle* t = NoTraffic_Toogle.Get())
    t->onValueChanged.AddListener([this](bool) { NoTrafficToggleValueChanged(); });

  // Setting a switch that changes runs its handler, as a tap would.
  RunMode& mode = engine.Require<RunMode>();
  // Anything but 1 counts as off. With both modes at 0 and both switches on, turning FreeDrive off
  // makes its handler set NoTraffic to 1, which the lines below then keep.
  if (mode.FreeDrive != 1) mode.FreeDrive = 0;
  if (Toggle* t = FreeDrive_Toogle.Get()) t->SetIsOn(mode.FreeDrive == 1);
  if (mode.NoTraffic != 1) mode.NoTraffic = 0;
  if (Toggle* t = NoTraffic_Toogle.Get()) t->SetIsOn(mode.NoTraffic == 1);
}

// Opens plates but closes none again, so it can run on each enable, at the start and after a
// purchase.
void CareerPanel::OnLoad() {
  const SecureFilePrefs& store = ProfileContext::Of(GetEngine()).Secure();
  Mountain = store.GetInt(MountainLocation().unlockKey, 0);
  NightNY = store.GetInt(NightLocation().unlockKey, 0);
  if (Mountain == 1) {
    SetActive(OpenLocation, false);
    SetActive(ClosedMountain, false);
    SetActive(OpenedMountain, true);
    SetActive(New_Mountain, true);
  }
  if (NightNY == 1) {
    SetActive(OpenLocation, false);
    SetActive(ClosedNightNy, false);
    SetActive(OpenedNightNY, true);
    SetActive(New_NightNy, true);
  }
  SetActive(OpenLocation, false);
  SetActive(ClosedMultiplayer, false);
  SetActive(OpenedMultiplayer, true);
  SetActive(New_Multiplayer, true);
}

void CareerPanel::OnClassic() {
  SetActive(Selected_Classic, true);
  LoadScene(std::string(CareerLocations::ByIndex(CareerLocations::kClassic).sceneName));
}

void CareerPanel::OnMountain() {
  if (Mountain != 0) {
    SetActive(Selected_Mountain, true);
    LoadScene(std::string(MountainLocation().sceneName));
  } else {
    AskToUnlock(1);
  }
}

void CareerPanel::OnNightNY() {
  if (NightNY != 0) {
    SetActive(Selected_NightNY, true);
    LoadScene(std::string(NightLocation().sceneName));
  } else {
    AskToUnlock(2);
  }
}

void CareerPanel::AskToUnlock(int which) {
  SetActive(OpenLocation, true);
  if (Text* yes = Yes_OpenLocation.Get())
    yes->text = "YES. " + std::to_string(LockFor(which).price);
  WhichCliked = which;
}

// Gathers what a purchase needs for one location; any value but 2 gives the mountain. The pointer
// refers to the panel's own field, so setting it to 1 unlocks the location for the next tap at
// once.
CareerPanel::Lock CareerPanel::LockFor(int which) {
  if (which == 2) return {NightLocation().unlockKey, Price_NightNY, &NightNY};
  return {MountainLocation().unlockKey, Price_Mountain, &Mountain};
}

void CareerPanel::OnMultiplayer() {
  SetActive(Selected_Multiplayer, true);
  if (Button* button = MultiplayerBtn.Get()) button->Press();
}

void CareerPanel::OnYes_Location() {
  // Any value but 1 (mountain) or 2 (night city) means no location was asked about, and LockFor
  // would take it for the mountain.
  if (WhichCliked != 1 && WhichCliked != 2) {
    SetActive(OpenLocation, false);
    return;
  }
  const Lock lock = LockFor(WhichCliked);
  Engine& engine = GetEngine();
  // A balance equal to the price is enough: 5000 coins against a price of 5000 leaves 0. A
  // negative price is refused, as subtracting it would add coins.
  if (PlayerWallet::MainMoney < lock.price || lock.price < 0) {
    SetActive(OpenLocation, false);
    return;
  }
  ProfileContext::Of(engine).Secure().SetInt(lock.key, 1);
  *lock.unlocked = 1;
  // The balance's flush carries the unlock to the device with it.
  PlayerWallet::MainMoney -= lock.price;
  PlayerWallet::SaveMoeny(engine);
  RefreshCoins();
  Log::Info("CareerPanel: unlocked ", lock.key, " for ", lock.price, " coins");
  OnLoad();
}

void CareerPanel::RefreshCoins() {
  Text* text = MainMoneyText.Get();
  if (!text) {
    if (Object* found = GetScene().Find("MainMoneyText")) text = found->GetComponent<Text>();
  }
  if (!text) return;
  text->text = std::to_string(PlayerWallet::MainMoney.Get());
  // Off and on again replays the coin display's appear animation.
  Object& o = text->GetObject();
  // A display that is switched off stays off; only its text is updated.
  if (o.ActiveSelf()) {
    o.SetActive(false);
    o.SetActive(true);
  }
}

// Switching FreeDrive off forces NoTraffic on. Both may be on together, and a missing switch
// counts as off.
void CareerPanel::FreeDriveToggleValueChanged() {
  RunMode& mode = GetEngine().Require<RunMode>();
  const Toggle* t = FreeDrive_Toogle.Get();
  if (t && t->IsOn()) {
    mode.FreeDrive = 1;
    return;
  }
  mode.FreeDrive = 0;
  mode.NoTraffic = 1;
  // This runs the other handler if that switch was off; it finds its switch on, writes 1 again and
  // returns, so the two do not call each other without end.
  if (Toggle* other = NoTraffic_Toogle.Get()) other->SetIsOn(true);
}

void CareerPanel::NoTrafficToggleValueChanged() {
  RunMode& mode = GetEngine().Require<RunMode>();
  const Toggle* t = NoTraffic_Toogle.Get();
  if (t && t->IsOn()) {
    mode.NoTraffic = 1;
    return;
  }
  mode.NoTraffic = 0;
  mode.FreeDrive = 1;
  if (Toggle* other = FreeDrive_Toogle.Get()) other->SetIsOn(true);
}

void CareerPanel::LoadScene(std::string str) {
  RunMode& mode = GetEngine().Require<RunMode>();
  mode.isOnlineGame = false;
  StartRoutine(LoadSceneRoutine(std::move(str)));
}

// Takes the name by value, since the routine still needs it after the waits, when the caller's
// string is gone.
Routine CareerPanel::LoadSceneRoutine(std::string name) {
  pendingScene_ = name;
  co_await WaitSeconds{1.f};
  co_await LoadingFade::FadeIn(LoadingPanel, car2);
  co_await WaitSeconds{1.f};
  // Written after the waits, so a change to the flag since the tap does not reach the new scene.
  isOnlineGame(GetEngine()) = false;
  GetEngine().LoadScene(name);
}

void CareerPanel::StartSounds() {
  StartRoutine(SoundsRoutine());
}

// The waits add up, so the sounds begin about 0.5, 1.03 and 1.58 s after the start.
Routine CareerPanel::SoundsRoutine() {
  co_await WaitSeconds{0.5f};
  if (AudioSource* s = FxSound1.Get()) s->Play();
  co_await WaitSeconds{0.53f};
  if (AudioSource* s = FxSound2.Get()) s->Play();
  co_await WaitSeconds{0.55f};
  if (AudioSource* s = FxSound3.Get()) s->Play();
}

}  // namespace gh
