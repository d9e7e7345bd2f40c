// The lobby's upgrade screen: three levels each of engine torque, top speed, brake torque
// and steering help for the car on show, NOS with turbo once, and the free not-damageable
// state. Levels are paid with coins, applied through the tuning calls and kept per car.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/LobbyPanels.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/ObscuredFloat.h"
#include "platform/prefs/ObscuredInt.h"

namespace gh {

class AudioSource;
class CarManager;
class CarsPropertiesUI;
class LobbyManager;
class Text;
class UIImage;
class VehicleController;

// The four levelled upgrades, in the order of the screen's cards.
enum class UpgradeKind { Engine, Speed, Brake, Steering };

class Upgrade : public Component, public IUpgradeScreen {
  GH_COMPONENT(Upgrade)

 public:
  static constexpr int kMaxLevel = 3;
  static constexpr float kSteeringStep = 0.1f;
  static constexpr float kEffectsFor = 3.f;  // seconds before the effects are hidden
  static constexpr float kSpringFor = 1.f;   // seconds the wheels stay raised
  static constexpr float kSpringLift = 1.f;
  static constexpr std::string_view kNitroTurboKey = "NitroTurbo";
  static constexpr std::string_view kSteeringKey = "Steering";
  static constexpr std::string_view kDamageableKey = "Damageable";
  static constexpr std::string_view kUpgradeText = "Upgrade  ";
  static constexpr std::string_view kFullText = "Fulled";
  static constexpr std::string_view kAppliedText = "Applied";
  static constexpr std::string_view kTick = "\u2714";

  // --- the car on show, read from its vehicle controller
  ObscuredFloat EngineTorque, MaximumSpeed, BrakeTorque;
  ObscuredFloat SteeringHelperLinear, SteeringHelperAngular;
  ObscuredFloat NitroTurbo;  // 1 when NOS and turbo are fitted
  ObscuredInt Lv_EngineTorque, Lv_MaxSpeed, Lv_BrakeTorque, Lv_SteeringHelper;
  ObscuredInt Damageable;  // 1 once chosen, for every car
  ObscuredFloat Fifteen;   // the increment of the last level bought
  bool SteeringCounter = true;

  // --- prices: entry n is the level bought from level n
  std::array<int, 3> Price_EngineTorque{2000, 4000, 8000};
  std::array<int, 3> Price_MaxSpeed{1500, 3000, 6000};
  std::array<int, 3> Price_BrakeTorque{1500, 3000, 6000};
  std::array<int, 3> Price_SteeringHelper{1500, 3000, 6000};
  int Price_NosAndTurbo = 25000;

  // --- scene objects
  Ref<Text> Text_Lv_Engine, Text_Lv_Speed, Text_Lv_Brake, Text_Lv_SteeringHelper;
  Ref<Text> Text_Lv_NitroTurbo, Text_Damageable;
  Ref<Text> Text_BtnEngine, Text_BtnSpeed, Text_BtnBrake, Text_BtnSteeringHelper;
  Ref<Text> Text_BtnNitroTurbo;
  Ref<Object> WheelPaticles, EngineParticle, BodyParticle;
  Ref<AudioSource> Buy_Engine, Buy_Speed, Buy_Brake, Buy_Steering, Buy_Nitro, Buy_NotDamagable;
  Ref<CarManager> CarManager_Script;
  Ref<LobbyManager> LobbyManager_Script;
  Ref<CarsPropertiesUI> CarsPropertiesUI_Script;
  Ref<Object> TheCar;

  // --- the shop's own display (optional): per levelled upgrade, three level pips and the
  // value now and after the next level; NOS and no-damage pips; tints of pips and prices.
  std::array<std::vector<Ref<UIImage>>, 4> Pips;
  std::array<Ref<Text>, 4> Text_Now, Text_Next;
  Ref<UIImage> Pip_NitroTurbo, Pip_Damageable;
  Ref<Text> Text_BtnDamageable;  // "ON" once chosen
  glm::vec4 PipOn{0.98f, 0.62f, 0.08f, 1.f}, PipOff{1.f, 1.f, 1.f, 0.22f};
  // Button texts: affordable, and too few coins.
  glm::vec4 PriceOk{0.05f, 0.05f, 0.05f, 1.f}, PriceShort{0.55f, 0.06f, 0.04f, 1.f};

  // --- bound operations
  void Load() override;
  void ResetAllToZero() override;
  void OnEngineTorque();
  void OnMaximumSpeed();
  void OnBrakeTorque();
  void OnSteeringsHelper();
  void OnNosAndTurbo();
  void OnNotDamagable();
  void OnSpring();

  void Start() override;

  // --- what a level gives: the increment of one more level from `base` (the car's value
  // now; the controller's limits then hold)
  static float Increment(UpgradeKind kind, float base);
  static std::string LevelText(int level);  // "01".."03", then the tick
  std::string ButtonText(UpgradeKind kind, int level) const;
  int PriceOf(UpgradeKind kind, int level) const;  // 0 past the last level
  int LevelOf(UpgradeKind kind) const;

  static void Reflect(TypeBuilder<Upgrade>& t);

 private:
  struct Line;  // how the four levelled upgrades differ
  static const Line& LineOf(UpgradeKind kind);
  void Buy(UpgradeKind kind);
  // Sets the car's value through the tuning calls; the stored steering strength too.
  void Tune(UpgradeKind kind, VehicleController& car, float value);
  void ReadCar();
  void ShowLevel(UpgradeKind kind);
  void ShowShop();
  void RefreshCoins();
  // A second press in the frame of a purchase does nothing (a double tap buys once).
  bool SecondPressThisFrame(int slot);
  std::string CarKey(std::string_view prefix) const;
  VehicleController* Controller() const;
  void Replay(const Ref<Object>& effect);
  void PlaySound(const Ref<AudioSource>& sound);
  Routine HideEffectsLater();
  Routine LowerWheelsLater(std::vector<Ref<Object>> wheels);

  std::array<std::uint64_t, 6> lastPurchaseFrame_{};  // one slot per buying operation, +1
};

}  // namespace gh
