/*
 * Turns a finished run into coins, kilometres and bests and credits them to the wallet.
 * SaveAndLoad refreshes the wallet and the bests from the store, computes the settlement, fills
 * the panel and ends in SaveData, which adds to the balances and writes them. settlement_ carries
 * the figures between these steps and on to OnDoubleEarned, which credits the same earnings again.
 * The flags settled_ and doubled_ let each of the two entry points take effect once per component.
 */
#include "session/GameFinish.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Text.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "session/CareerLocation.h"
#include "session/SaturatingMath.h"
#include "session/ScoreCounter.h"

namespace gh {

namespace {
void Show(const Ref<Text>& text, std::string value) {
  if (Text* t = text.Get()) t->text = std::move(value);
}
void SetActive(const Ref<Object>& object, bool active) {
  if (Object* o = object.Get()) o->SetActive(active);
}
}  // namespace

void GameFinish::Reflect(TypeBuilder<GameFinish>& t) {
  t.Field("Score", &GameFinish::Score)
      .Method("SaveAndLoad", &GameFinish::SaveAndLoad)
      .Method("OnDoubleEarned", &GameFinish::OnDoubleEarned)
      .Method("SetNameOfLocation", &GameFinish::SetNameOfLocation)
      .Field("settled", &GameFinish::Settled);
}

void GameFinish::SaveAndLoad() {
  if (settled_) {
    Log::Debug("GameFinish: the run is already settled");
    return;
  }
  settled_ = true;
  Engine& engine = GetEngine();
  // SaveData adds to the wallet's shared values, so they are loaded before the credit; loading
  // them afterwards would discard it.
  PlayerWallet::LoadMoney(engine);
  PlayerWallet::LoadDistances(engine);
  // Must come before the bests are read below, because it puts the stored ones into the counter.
  LoadData();

  const ScoreCounter* counter = ScoreCounter_Script.Get();
  const RunFigures run =
      counter ? RunFigures{counter->Score, counter->ScoreFromDistance, counter->MaxSpeed}
              : RunFigures{};
  const RunBests stored = counter ? RunBests{counter->BestScore, counter->BestSpeed} : RunBests{};
  settlement_ = RunSettlement::Of(run, stored);
  Score = settlement_.earned;
  Show(ScoreText, std::to_string(Score));
  if (settlement_.newBestSpeed) SetActive(SpeedCup, true);
  if (settlement_.newBestScore) SetActive(ScoreCup, true);
  // The counter gets the new bests as well, so it agrees with what SaveData stores.
  if (ScoreCounter* c = ScoreCounter_Script.Get()) {
    c->BestSpeed = settlement_.bests.speed;
    c->BestScore = settlement_.bests.score;
  }
  Show(MaxSpeedText, std::to_string(run.maxSpeed) + " KM/H");
  Show(BestMaxSpeedText, std::to_string(settlement_.bests.speed) + " KM/H");
  Show(BestScoreText, std::to_string(settlement_.bests.score));
  Show(DoubleEarnedText, std::to_string(SaturatingMul(Score, 2)));
  Show(TotalEarnedText, std::to_string(Score));
  // Comes after Score and settlement_ are set, since SaveData reads both.
  SaveData();
}

void GameFinish::LoadData() {
  ScoreCounter* counter = ScoreCounter_Script.Get();
  if (!counter) return;
  const SecureFilePrefs& store = ProfileContext::Of(GetEngine()).Secure();
  counter->BestScore = store.GetInt(kBestScoreKey, 0);
  counter->BestSpeed = store.GetInt(kBestSpeedKey, 0);
}

void GameFinish::SaveData() {
  Engine& engine = GetEngine();
  // A balance of 5000 and earnings of 1200 give 6200; near the integer limit the sum stops there
  // instead of wrapping round.
  PlayerWallet::MainMoney = SaturatingAdd(PlayerWallet::MainMoney, Score);
  Show(NetWorthText, std::to_string(PlayerWallet::MainMoney.Get()));

  const int kilometres = settlement_.kilometres;
  PlayerWallet::TotalDistance = SaturatingAdd(PlayerWallet::TotalDistance, kilometres);
  Show(TotalDistanceText, std::to_string(PlayerWallet::TotalDistance.Get()) + " km");

  const Scene* scene = engine.ActiveScene();
  // A scene that is no career location still adds to the total distance, but has no record of its
  // own and leaves the names and pictures as they are.
  if (const CareerLocation* location = scene ? CareerLocations::ByScene(scene->Name()) : nullptr) {
    // A reference, so the assignment below changes the record itself, which SaveDistances then
    // stores.
    ObscuredInt& record = CareerLocations::DistanceRecord(location->index);
    record = SaturatingAdd(record, kilometres);
    Show(CurrentDistanceText, std::to_string(record.Get()) + " km");
    SetNameOfLocation(location->index);
  }

  PlayerWallet::SaveDistances(engine);
  SecureFilePrefs& store = ProfileContext::Of(engine).Secure();
  store.SetInt(kBestSpeedKey, settlement_.bests.speed);
  store.SetInt(kBestScoreKey, settlement_.bests.score);
  // Last: its flush carries the records and bests to the device with the balance.
  PlayerWallet::SaveMoeny(engine);
}

void GameFinish::SetNameOfLocation(int index) {
  // Both lists are cleared first and checked separately against their own size, so an index out of
  // range leaves that list hidden.
  for (auto* list : {&NamesOfLocations, &PicturesOfLocations}) {
    for (const Ref<Object>& o : *list) SetActive(o, false);
    if (index >= 0 && index < static_cast<int>(list->size())) SetActive((*list)[index], true);
  }
}

void GameFinish::OnDoubleEarned() {
  if (!settled_ || doubled_) {
    Log::Warning("GameFinish: nothing to double (", settled_ ? "already doubled" : "not settled",
                 ")");
    return;
  }
  doubled_ = true;
  // With 1200 earned, the settlement credited 1200; Score now shows 2400 and the wallet gets the
  // other 1200.
  const int first = settlement_.earned;
  Score = SaturatingMul(first, 2);
  Show(TotalEarnedText, std::to_string(Score));
  SetActive(DoublePanel, false);
  // The first earnings once more (not Score / 2, which a saturated Score would shortchange).
  PlayerWallet::MainMoney = SaturatingAdd(PlayerWallet::MainMoney, first);
  PlayerWallet::SaveMoeny(GetEngine());
  Show(NetWorthText, std::to_string(PlayerWallet::MainMoney.Get()));
}

}  // namespace gh
