/*
 * Sells performance upgrades for the car on show and keeps the shop's labels in step. Load reads
 * the car's present values from its controller and its bought levels from the secure store. The
 * four levelled upgrades share Buy, which takes what differs between them from a table of member
 * pointers; nitro and the not-damageable option have their own handlers. A purchase changes the
 * car, stores the result, takes the coins where there is a price, and then plays its effects and
 * redraws the shop. Levels and nitro are stored per car, the not-damageable flag once for all
 * cars.
 */
#include "customisation/Upgrade.h"

#include <algorithm>
#include <cstdio>

#include "customisation/AppearanceStores.h"
#include "customisation/CarEdits.h"
#include "lobby/CarManager.h"
#include "lobby/CarsPropertiesUI.h"
#include "lobby/LobbyManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuningApi.h"
#include "profile/PlayerWallet.h"

namespace gh {

// How the four levelled upgrades differ; everything else they share (Buy).
struct Upgrade::Line {
  std::string_view keyPrefix;
  ObscuredInt Upgrade::*level;
  // Indexed by the level already owned: entry 0 is the price of going from level 0 to level 1.
  std::array<int, 3> Upgrade::*prices;
  // The car's present value, read from the controller, and not its stock value.
  ObscuredFloat Upgrade::*base;
  Ref<Text> Upgrade::*levelText;
  Ref<Text> Upgrade::*buttonText;
  Ref<Object> Upgrade::*effect;
  // When set, Buy starts the timer that switches the effects off again after the replay.
  bool hidesEffects;
  Ref<AudioSource> Upgrade::*sound;
  Ref<Object> CarsPropertiesUI::*bar;
  // Reads the value back from the controller once it has been tuned.
  float (VehicleController::*read)() const;
};

namespace {

// Buying slots of lastPurchaseFrame_: the four levels, NOS, not damageable.
constexpr int kNitroSlot = 4;
// Slots 0 to 3 are the UpgradeKind values, so lastPurchaseFrame_ needs at least six entries.
constexpr int kDamageSlot = 5;

std::size_t Index(UpgradeKind kind) {
  return static_cast<std::size_t>(kind);
}

// A label that is not set is skipped, so a screen may leave some of them out.
void Write(const Ref<Text>& text, std::string_view value) {
  if (Text* t = text.Get()) t->text = std::string(value);
}

void Tint(const Ref<Text>& text, const glm::vec4& colour) {
  if (Text* t = text.Get()) t->color = colour;
}

// The controller's limits, for the value shown after the next level.
float Limited(UpgradeKind kind, float value) {
  // Without this the shop could promise more than the car will take: a steering value of 1.05 is
  // shown as 1.
  switch (kind) {
    case UpgradeKind::Engine:
      return std::clamp(value, VehicleController::kMinEngineTorque,
                        VehicleController::kMaxEngineTorque);
    case UpgradeKind::Speed:
      return std::clamp(value, VehicleController::kMinMaxSpeed, VehicleController::kMaxMaxSpeed);
    case UpgradeKind::Brake:
      return std::clamp(value, VehicleController::kMinBrakeTorque,
                        VehicleController::kMaxBrakeTorque);
    case UpgradeKind::Steering:
      return std::clamp(value, 0.f, 1.f);
  }
  return value;
}

std::string StatText(UpgradeKind kind, float value) {
  switch (kind) {
    case UpgradeKind::Engine:
      return CarsPropertiesUI::EngineText(value);
    case UpgradeKind::Speed:
      return CarsPropertiesUI::SpeedText(value);
    case UpgradeKind::Brake:
      return CarsPropertiesUI::BrakeText(value);
    case UpgradeKind::Steering: {
      // The buffer holds 15 characters and the terminator, and snprintf cuts off anything longer;
      // 0.3 comes out as "0.30".
      char buffer[16];  // two places: steps of 0.1 from any base stay readable
      std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
      return buffer;
    }
  }
  return {};
}

constexpr UpgradeKind kKinds[] = {UpgradeKind::Engine, UpgradeKind::Speed, UpgradeKind::Brake,
                                  UpgradeKind::Steering};

}  // namespace

const Upgrade::Line& Upgrade::LineOf(UpgradeKind kind) {
  // The rows are picked by the enum's number, so they must stay in the order of the UpgradeKind
  // values. The table holds member pointers and constants but no state of an instance, which is
  // why a single static copy serves each Upgrade. Engine and speed share one effect object, brake
  // and steering another.
  static const Line lines[4] = {
      {"Lv_EngineTorque", &Upgrade::Lv_EngineTorque, &Upgrade::Price_EngineTorque,
       &Upgrade::EngineTorque, &Upgrade::Text_Lv_Engine, &Upgrade::Text_BtnEngine,
       &Upgrade::EngineParticle, true, &Upgrade::Buy_Engine, &CarsPropertiesUI::Obj_Engine,
       &VehicleController::MaxEngineTorque},
      {"Lv_MaxSpeed", &Upgrade::Lv_MaxSpeed, &Upgrade::Price_MaxSpeed, &Upgrade::MaximumSpeed,
       &Upgrade::Text_Lv_Speed, &Upgrade::Text_BtnSpeed, &Upgrade::EngineParticle, false,
       &Upgrade::Buy_Speed, &CarsPropertiesUI::Obj_Speed, &VehicleController::MaxSpeed},
      {"Lv_BrakeTorque", &Upgrade::Lv_BrakeTorque, &Upgrade::Price_BrakeTorque,
       &Upgrade::BrakeTorque, &Upgrade::Text_Lv_Brake, &Upgrade::Text_BtnBrake,
       &Upgrade::WheelPaticles, false, &Upgrade::Buy_Brake, &CarsPropertiesUI::Obj_Brake,
       &VehicleController::BrakeTorque},
      {"Lv_SteeringHelper", &Upgrade::Lv_SteeringHelper, &Upgrade::Price_SteeringHelper,
       &Upgrade::SteeringHelperLinear, &Upgrade::Text_Lv_SteeringHelper,
       &Upgrade::Text_BtnSteeringHelper, &Upgrade::WheelPaticles, true, &Upgrade::Buy_Steering,
       &CarsPropertiesUI::Obj_Steering, &VehicleController::SteerHelperLinearStrength},
  };
  return lines[Index(kind)];
}

// --- what a level gives ------------------------------------------------------------------------

float Upgrade::Increment(UpgradeKind kind, float base) {
  // Engine, speed and brake grow by a share of the present value, so levels compound: an engine at
  // 400 gains 28, and at 428 it gains 29.96. Steering grows by a fixed step whatever the base.
  switch (kind) {
    case UpgradeKind::Engine:
    case UpgradeKind::Speed:
      return base * 7.f / 100.f;
    case UpgradeKind::Brake:
      return base * 10.f / 100.f;
    case UpgradeKind::Steering:
      return kSteeringStep;
  }
  return 0.f;
}

std::string Upgrade::LevelText(int level) {
  // The label counts from one, so level 0 reads "01" and level 1 reads "02"; a full upgrade shows
  // the tick instead.
  if (level >= kMaxLevel) return std::string(kTick);
  return "0" + std::to_string(level + 1);
}

int Upgrade::PriceOf(UpgradeKind kind, int level) const {
  // Guards the array access below. The price arrays have three entries, so kMaxLevel must not go
  // above 3 unless they grow too.
  if (level < 0 || level >= kMaxLevel) return 0;
  return (this->*LineOf(kind).prices)[static_cast<std::size_t>(level)];
}

std::string Upgrade::ButtonText(UpgradeKind kind, int level) const {
  // A full upgrade has no next price, so the check comes before PriceOf, which would give 0.
  if (level >= kMaxLevel) return std::string(kFullText);
  return std::string(kUpgradeText) + std::to_string(PriceOf(kind, level));
}

int Upgrade::LevelOf(UpgradeKind kind) const {
  return this->*LineOf(kind).level;
}

// --- lifecycle and loading ---------------------------------------------------------------------

void Upgrade::Start() {
  AppearanceStores::Secure(GetEngine());
  Load();
}

// Clears the values in memory and leaves the store, the labels and Damageable alone; a later Load
// brings the stored levels back.
void Upgrade::ResetAllToZero() {
  EngineTorque = 0.f;
  MaximumSpeed = 0.f;
  SteeringHelperLinear = 0.f;
  SteeringHelperAngular = 0.f;
  BrakeTorque = 0.f;
  NitroTurbo = 0.f;
  Lv_EngineTorque = 0;
  Lv_MaxSpeed = 0;
  Lv_BrakeTorque = 0;
  Lv_SteeringHelper = 0;
}

void Upgrade::Load() {
  const CarManager* garage = CarManager_Script.Get();
  // Set before anything else, because both ReadCar and CarKey work from TheCar.
  TheCar = garage ? garage->THECAR.Get() : nullptr;
  ReadCar();
  Log::Info("SteeringHelperLinear ", SteeringHelperLinear.Get());
  Log::Info("SteeringHelperAngular", SteeringHelperAngular.Get());

  const SecureFilePrefs& secure = AppearanceStores::Secure(GetEngine());
  for (UpgradeKind kind :
       {UpgradeKind::Engine, UpgradeKind::Speed, UpgradeKind::Steering, UpgradeKind::Brake}) {
    const Line& line = LineOf(kind);
    const int stored = secure.GetInt(CarKey(line.keyPrefix), 0);
    // A stored level out of range counts as none at all: 99 loads as 0 and not as kMaxLevel. This
    // keeps the level usable as a price index.
    this->*line.level = stored < 0 || stored > kMaxLevel ? 0 : stored;
    ShowLevel(kind);
  }
  NitroTurbo = secure.GetFloat(CarKey(kNitroTurboKey), 0.f);
  // The exact comparison works because a purchase stores precisely 1 and a missing key reads as 0.
  if (NitroTurbo == 1.f) {
    Write(Text_BtnNitroTurbo, kAppliedText);
    Write(Text_Lv_NitroTurbo, kTick);
  }
  // This key carries no car name, so the option holds for whichever car is on show.
  Damageable = secure.GetInt(kDamageableKey, 0);
  if (Damageable == 1) Write(Text_Damageable, kTick);
  // Comes last because it draws from the values, levels and flags loaded above.
  ShowShop();
}

void Upgrade::ReadCar() {
  const VehicleController* car = Controller();
  // With no controller the previous values stay as they are.
  if (!car) return;
  EngineTorque = car->MaxEngineTorque();
  MaximumSpeed = car->MaxSpeed();
  BrakeTorque = car->BrakeTorque();
  SteeringHelperLinear = car->SteerHelperLinearStrength();
  SteeringHelperAngular = car->SteerHelperAngularStrength();
}

// --- buying ------------------------------------------------------------------------------------

void Upgrade::OnEngineTorque() {
  Buy(UpgradeKind::Engine);
}
void Upgrade::OnMaximumSpeed() {
  Buy(UpgradeKind::Speed);
}
void Upgrade::OnBrakeTorque() {
  Buy(UpgradeKind::Brake);
}
void Upgrade::OnSteeringsHelper() {
  Buy(UpgradeKind::Steering);
}

// Checks everything that can refuse the purchase before changing anything. After that the order
// matters: the car is tuned with the value from before the purchase, the level is stored, the
// coins are taken, and only then are the value read back and the labels drawn.
void Upgrade::Buy(UpgradeKind kind) {
  const Line& line = LineOf(kind);
  ObscuredInt& level = this->*line.level;
  if (level > kMaxLevel - 1) return;
  const int price = PriceOf(kind, level);
  // Having exactly the price is enough.
  if (PlayerWallet::MainMoney < price) return;
  // Levels belong to a car model: without a car on show there is nothing to upgrade.
  VehicleController* car = Controller();
  if (!car) {
    Log::Warning("Upgrade: no car on show, nothing bought");
    return;
  }
  // Comes after the other checks because it marks the frame as used; a press refused for lack of
  // coins or a car leaves no mark.
  if (SecondPressThisFrame(static_cast<int>(Index(kind)))) return;

  level += 1;
  const float base = this->*line.base;
  // Holds the gain of this purchase and not a fixed number: 28 for an engine at 400, 200 for a
  // brake at 2000.
  Fifteen = Increment(kind, base);
  if (kind == UpgradeKind::Engine) Log::Info("Fifteen = ", Fifteen.Get());
  Tune(kind, *car, base + Fifteen);

  // The level goes to the store before the coins, so the wallet's flush carries it.
  Engine& engine = GetEngine();
  AppearanceStores::Secure(engine).SetInt(CarKey(line.keyPrefix), level);
  // The level has already gone up, so level - 1 finds the price that was checked above; going from
  // level 0 to 1 charges entry 0.
  PlayerWallet::TryDebit(engine, PriceOf(kind, level - 1));
  RefreshCoins();

  ShowLevel(kind);
  // Taken from the controller and not from base + Fifteen, so the shop shows what the car really
  // has and the next gain is worked out from that.
  this->*line.base = (car->*line.read)();
  if (CarsPropertiesUI* stats = CarsPropertiesUI_Script.Get()) {
    stats->SetStats(TheCar.Get());
    stats->OFF_ON_2((stats->*line.bar).Get());
  }
  Replay(this->*line.effect);
  if (line.hidesEffects) StartRoutine(HideEffectsLater());
  PlaySound(this->*line.sound);
  OnSpring();
  ShowShop();
}

void Upgrade::Tune(UpgradeKind kind, VehicleController& car, float value) {
  switch (kind) {
    case UpgradeKind::Engine:
      VehicleTuningApi::SetMaximumTorque(car, value);
      break;
    case UpgradeKind::Speed:
      VehicleTuningApi::SetMaximumSpeed(car, value);
      break;
    case UpgradeKind::Brake:
      VehicleTuningApi::SetMaximumBrake(car, value);
      break;
    case UpgradeKind::Steering:
      VehicleTuningApi::SetSteeringHelper(car, value);
      // Counter-steering is set to the same SteeringCounter at each level; only the helper value
      // grows.
      VehicleTuningApi::SetCounterSteering(car, SteeringCounter);
      break;
  }
  // Follows the setters so that the new value is what gets saved.
  VehicleTuningApi::SaveStats(car);
  if (kind == UpgradeKind::Steering)
    AppearanceStores::Secure(GetEngine()).SetFloat(CarKey(kSteeringKey), value);
}

void Upgrade::OnNosAndTurbo() {
  // A one-off purchase: once fitted to this car, further presses do nothing.
  if (NitroTurbo == 1.f) return;
  if (PlayerWallet::MainMoney < Price_NosAndTurbo) return;
  VehicleController* car = Controller();
  if (!car) {
    Log::Warning("Upgrade: no car on show, nothing fitted");
    return;
  }
  if (SecondPressThisFrame(kNitroSlot)) return;

  NitroTurbo = 1.f;
  VehicleTuningApi::SetNosAndTurbo(*car, 1);
  VehicleTuningApi::SaveStats(*car);
  Engine& engine = GetEngine();
  // Stored before the debit, in the same order as in Buy.
  AppearanceStores::Secure(engine).SetFloat(CarKey(kNitroTurboKey), 1.f);
  PlayerWallet::TryDebit(engine, Price_NosAndTurbo);
  RefreshCoins();

  Write(Text_Lv_NitroTurbo, kTick);
  Write(Text_BtnNitroTurbo, kAppliedText);
  Replay(BodyParticle);
  StartRoutine(HideEffectsLater());
  PlaySound(Buy_Nitro);
  OnSpring();
  ShowShop();
}

void Upgrade::OnNotDamagable() {
  // A value of 1 means that the not-damageable option is on. It takes no coins and needs no car,
  // so the handler has neither check.
  if (Damageable == 1) return;
  if (SecondPressThisFrame(kDamageSlot)) return;
  Replay(BodyParticle);
  StartRoutine(HideEffectsLater());
  Damageable = 1;
  Write(Text_Damageable, kTick);
  AppearanceStores::Secure(GetEngine()).SetInt(kDamageableKey, 1);
  PlaySound(Buy_NotDamagable);
  OnSpring();
  ShowShop();
}

bool Upgrade::SecondPressThisFrame(int slot) {
  // Stored as frame + 1 so that frame 0 is told apart from "never".
  const std::uint64_t now = GetEngine().GetTime().FrameCount() + 1;
  // Each slot remembers its own frame, so two different upgrades can be bought in one frame but
  // the same one cannot. A first press in frame 0 stores 1, a second one finds that 1 and is
  // refused, and frame 1 compares with 2 and passes.
  std::uint64_t& last = lastPurchaseFrame_[static_cast<std::size_t>(slot)];
  if (last == now) return true;
  last = now;
  return false;
}

// --- the show after a purchase -----------------------------------------------------------------

void Upgrade::OnSpring() {
  Object* car = TheCar.Get();
  const CarEdits* edits = car ? car->GetComponent<CarEdits>() : nullptr;
  if (!edits) return;
  // A copy of the references, so the wheels lowered later are the ones lifted now even if another
  // car is on show by then.
  std::vector<Ref<Object>> wheels = edits->FrontWheelColliders;
  wheels.insert(wheels.end(), edits->RearWheelColliders.begin(), edits->RearWheelColliders.end());
  for (const Ref<Object>& wheel : wheels) {
    if (Object* w = wheel.Get()) {
      Transform& t = w->GetTransform();
      // The lift is added to the present position. Two purchases in quick succession lift twice,
      // and each routine takes back its own share.
      t.SetPosition(t.Position() + glm::vec3(0.f, kSpringLift, 0.f));
    }
  }
  StartRoutine(LowerWheelsLater(std::move(wheels)));
}

// The list is taken by value because the coroutine outlives the call; a reference to the caller's
// vector would dangle after the wait.
Routine Upgrade::LowerWheelsLater(std::vector<Ref<Object>> wheels) {
  co_await WaitSeconds{kSpringFor};
  for (const Ref<Object>& wheel : wheels) {
    // Looked up again after the wait, since a wheel may have gone in the meantime.
    if (Object* w = wheel.Get()) {
      Transform& t = w->GetTransform();
      // Subtracts the lift instead of restoring an old position, which keeps any movement made
      // during the wait.
      t.SetPosition(t.Position() - glm::vec3(0.f, kSpringLift, 0.f));
    }
  }
}

// Switches off all three effect objects, not just the one last replayed, so callers need not say
// which they started.
Routine Upgrade::HideEffectsLater() {
  co_await WaitSeconds{kEffectsFor};
  for (const Ref<Object>* effect : {&WheelPaticles, &EngineParticle, &BodyParticle})
    if (Object* o = effect->Get()) o->SetActive(false);
}

void Upgrade::Replay(const Ref<Object>& effect) {
  if (Object* o = effect.Get()) {
    // Switching off first makes the activation a real change even when the effect is still on from
    // an earlier purchase.
    o->SetActive(false);
    o->SetActive(true);
  }
}

void Upgrade::PlaySound(const Ref<AudioSource>& sound) {
  if (AudioSource* s = sound.Get()) s->Play();
}

// --- texts -------------------------------------------------------------------------------------

void Upgrade::ShowLevel(UpgradeKind kind) {
  const Line& line = LineOf(kind);
  const int level = this->*line.level;
  Write(this->*line.buttonText, ButtonText(kind, level));
  Write(this->*line.levelText, LevelText(level));
}

// Redraws the shop from the values in memory and the wallet, without reading the store or the
// controller. It has to run after any change to either.
void Upgrade::ShowShop() {
  const int coins = PlayerWallet::MainMoney;
  for (UpgradeKind kind : kKinds) {
    const std::size_t i = Index(kind);
    const Line& line = LineOf(kind);
    const int level = this->*line.level;
    // Pip p lights up when p is below the level, so level 2 lights pips 0 and 1.
    for (std::size_t p = 0; p < Pips[i].size(); ++p)
      if (UIImage* pip = Pips[i][p].Get())
        pip->color = static_cast<int>(p) < level ? PipOn : PipOff;
    const float now = this->*line.base;
    Write(Text_Now[i], StatText(kind, now));
    // The preview uses the same Increment as Buy and then the limits: an engine at 400 previews
    // 428 unless the maximum is lower.
    Write(Text_Next[i], level >= kMaxLevel
                            ? std::string("MAX")
                            : StatText(kind, Limited(kind, now + Increment(kind, now))));
    // The short colour needs both a level left to buy and too few coins: at a price of 500, 499
    // coins show it and 500 do not.
    Tint(this->*line.buttonText,
         level < kMaxLevel && coins < PriceOf(kind, level) ? PriceShort : PriceOk);
  }
  if (UIImage* pip = Pip_NitroTurbo.Get()) pip->color = NitroTurbo == 1.f ? PipOn : PipOff;
  if (UIImage* pip = Pip_Damageable.Get()) pip->color = Damageable == 1 ? PipOn : PipOff;
  if (Damageable == 1) Write(Text_BtnDamageable, "ON");
  // The same rule as for the levels; once fitted, the price no longer matters and the normal
  // colour is used.
  Tint(Text_BtnNitroTurbo, NitroTurbo != 1.f && coins < Price_NosAndTurbo ? PriceShort : PriceOk);
}

void Upgrade::RefreshCoins() {
  if (LobbyManager* lobby = LobbyManager_Script.Get()) lobby->RefreshMoney();
}

// --- helpers -----------------------------------------------------------------------------------

std::string Upgrade::CarKey(std::string_view prefix) const {
  const Object* car = TheCar.Get();
  // The name follows the prefix with no separator: "Lv_MaxSpeed" and a car named "Coupe" give
  // "Lv_MaxSpeedCoupe". With no car the key is the bare prefix, which Load may read; the purchases
  // that write per-car keys refuse earlier.
  return std::string(prefix) + (car ? car->Name() : std::string());
}

// Null stands both for no car on show and for a car without a controller, and the callers treat
// the two alike.
VehicleController* Upgrade::Controller() const {
  Object* car = TheCar.Get();
  return car ? car->GetComponent<VehicleController>() : nullptr;
}

void Upgrade::Reflect(TypeBuilder<Upgrade>& t) {
  // The obscured members are unwrapped with Get() at each read, so readers receive plain numbers,
  // or JSON null when there is no object. Members registered with Field below go without this
  // step.
  const auto real = [](ObscuredFloat Upgrade::*f) {
    return [f](const Upgrade* u) { return u ? nlohmann::json((u->*f).Get()) : nlohmann::json(); };
  };
  const auto whole = [](ObscuredInt Upgrade::*f) {
    return [f](const Upgrade* u) { return u ? nlohmann::json((u->*f).Get()) : nlohmann::json(); };
  };
  t.Method("Load", &Upgrade::Load)
      .Method("ResetAllToZero", &Upgrade::ResetAllToZero)
      .Method("OnEngineTorque", &Upgrade::OnEngineTorque)
      .Method("OnMaximumSpeed", &Upgrade::OnMaximumSpeed)
      .Method("OnBrakeTorque", &Upgrade::OnBrakeTorque)
      .Method("OnSteeringsHelper", &Upgrade::OnSteeringsHelper)
      .Method("OnNosAndTurbo", &Upgrade::OnNosAndTurbo)
      .Method("OnNotDamagable", &Upgrade::OnNotDamagable)
      .Method("OnSpring", &Upgrade::OnSpring)
      .Getter("EngineTorque", real(&Upgrade::EngineTorque))
      .Getter("MaximumSpeed", real(&Upgrade::MaximumSpeed))
      .Getter("BrakeTorque", real(&Upgrade::BrakeTorque))
      .Getter("SteeringHelperLinear", real(&Upgrade::SteeringHelperLinear))
      .Getter("SteeringHelperAngular", real(&Upgrade::SteeringHelperAngular))
      .Getter("NitroTurbo", real(&Upgrade::NitroTurbo))
      .Getter("Fifteen", real(&Upgrade::Fifteen))
      .Getter("Lv_EngineTorque", whole(&Upgrade::Lv_EngineTorque))
      .Getter("Lv_MaxSpeed", whole(&Upgrade::Lv_MaxSpeed))
      .Getter("Lv_BrakeTorque", whole(&Upgrade::Lv_BrakeTorque))
      .Getter("Lv_SteeringHelper", whole(&Upgrade::Lv_SteeringHelper))
      .Getter("Damageable", whole(&Upgrade::Damageable))
      .Field("SteeringCounter", &Upgrade::SteeringCounter)
      .Field("Price_NosAndTurbo", &Upgrade::Price_NosAndTurbo)
      .Field("TheCar", &Upgrade::TheCar);
}

}  // namespace gh
