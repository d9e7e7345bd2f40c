/*
 * Works out the gift day once per start of the component and pays that day's gift when an
 * advertisement completes. Main compares today with the stored date, adjusts Counter, updates the
 * markers and only then overwrites the date. A visit alone advances and saves the cycle, whether
 * or not the gift is taken. OnTake is open while theDay is set, and its listener leads to
 * OnAdCompleted, which reads the same Counter to choose the gift.
 */
#include "rewards/daily_gifts.h"

#include "lobby/LobbyManager.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "rewards/GiftCalendar.h"

namespace gh {

namespace {

// Ignores an index outside the list, so callers can pass Counter - 1 even when the scene has fewer
// markers.
void Show(const std::vector<Ref<Object>>& list, int index, bool shown) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  if (Object* o = list[static_cast<std::size_t>(index)].Get()) o->SetActive(shown);
}

}  // namespace

void daily_gifts::Reflect(TypeBuilder<daily_gifts>& t) {
  t.Method("OnTake", &daily_gifts::OnTake)
      .Field("Counter", &daily_gifts::Counter)
      .Field("theDay", &daily_gifts::theDay)
      .Field("theSameDay", &daily_gifts::theSameDay)
      .Field("todayFirstTime", &daily_gifts::todayFirstTime)
      .Field("Day", &daily_gifts::Day)
      .Field("Month", &daily_gifts::Month)
      .Field("Year", &daily_gifts::Year)
      .Field("LastDay", &daily_gifts::LastDay)
      .Field("LastMonth", &daily_gifts::LastMonth)
      .Field("LastYear", &daily_gifts::LastYear)
      .Field("Choosens", &daily_gifts::Choosens)
      .Field("Takes", &daily_gifts::Takes)
      .Field("HandlerRegistered", &daily_gifts::HandlerRegistered);
}

void daily_gifts::Start() {
  Load();
  Main();
}

void daily_gifts::OnDestroy() {
  // The listener's callback captures this component, so it must stop before the component is gone.
  Unregister();
}

void daily_gifts::Load() {
  const PlainPrefs& prefs = ProfileContext::Of(GetEngine()).Plain();
  Counter = prefs.GetInt(kCounterKey, 1);
  // A stored position outside the cycle (a damaged store) starts it again.
  if (Counter < 1 || Counter > kGiftDays) Counter = 1;
  if (prefs.HasKey(kLastDayKey)) LastDay = prefs.GetInt(kLastDayKey);
  if (prefs.HasKey(kLastMonthKey)) LastMonth = prefs.GetInt(kLastMonthKey);
  if (prefs.HasKey(kLastYearKey)) LastYear = prefs.GetInt(kLastYearKey);
}

void daily_gifts::Cheking() {
  const GiftCalendar::Verdict verdict =
      GiftCalendar::Check({.year = Year, .month = Month, .day = Day}, LastDay, LastMonth, LastYear);
  if (verdict.theSameDay) theSameDay = true;
  if (verdict.theDay) theDay = true;
}

void daily_gifts::Main() {
  Engine& engine = GetEngine();
  const LocalDate today = engine.GetTime().Today();
  Day = today.day;
  Month = today.month;
  Year = today.year;
  // Must run while LastDay, LastMonth and LastYear still hold the previous visit; they become
  // today's date below.
  Cheking();

  PlainPrefs& prefs = ProfileContext::Of(engine).Plain();
  if (!prefs.HasKey(kLastDayKey)) {  // the first visit ever
    theSameDay = true;
    todayFirstTime = true;
    MarkTaken();
  } else if (theSameDay) {
    MarkTaken();
  } else {
    todayFirstTime = true;
  }
  // With a visit yesterday, a stored 3 becomes 4, while a stored 5 is set to 1 here and then
  // raised to 2.
  if (Counter >= kGiftDays) Counter = 1;
  if (theDay) {
    if (LobbyManager* lobby = Lobby_Main_Script.Get()) lobby->DailyGift();
    Counter += 1;
  } else if (!theSameDay) {
    Counter = 1;
  }
  Texts();

  LastDay = Day;
  LastMonth = Month;
  LastYear = Year;
  prefs.SetInt(kCounterKey, Counter);
  prefs.SetInt(kLastDayKey, LastDay);
  prefs.SetInt(kLastMonthKey, LastMonth);
  prefs.SetInt(kLastYearKey, LastYear);
}

// With Counter at 4, markers 0 to 2 show days 1 to 3 as collected, and frame 3 is lit only if
// theDay is set; with Counter at 1 the first loop does not run.
void daily_gifts::Texts() {
  for (int i = 0; i <= Counter - 2; ++i) Show(Choosens, i, true);
  for (int i = 0; i < static_cast<int>(TodayFrames.size()); ++i)
    Show(TodayFrames, i, theDay && i == Counter - 1);
}

void daily_gifts::MarkTaken() {
  Show(Choosens, Counter - 1, true);
  Show(TodayFrames, Counter - 1, false);
  Show(Takes, 0, false);
  Show(Takes, 1, true);
}

void daily_gifts::OnTake() {
  if (!theDay) return;
  AdService* ads = GetEngine().Find<AdService>();
  if (!ads) {
    Log::Warning("daily_gifts: no advertising service");
    return;
  }
  ads->ShowRewardedAd();
  // Once only: a second press must not grant one completion twice.
  outcome_.Start(*ads, [this] { OnAdCompleted(); });
}

void daily_gifts::Unregister() {
  outcome_.Stop(GetEngine());
}

void daily_gifts::OnAdCompleted() {
  // Stopped before granting, so this listener cannot deliver a second completion for the same
  // press.
  Unregister();
  Engine& engine = GetEngine();
  // Day 2 gives 15000 coins and day 3 the car at position 5; a Counter outside 1..5 gives an empty
  // gift, which takes neither branch below.
  const DailyGift gift = Counter >= 1 && Counter <= kGiftDays
                             ? kDailyGifts[static_cast<std::size_t>(Counter)]
                             : DailyGift{};
  if (gift.coins > 0) {
    PlayerWallet::Credit(engine, gift.coins);
    if (LobbyManager* lobby = Lobby_Main_Script.Get()) lobby->RefreshMoney();
    theDay = false;
    theSameDay = true;
  } else if (gift.carPosition >= 0) {
    const AllVehicles& catalogue = AllVehicles::Instance(engine);
    // Checked because the position comes from the fixed gift table but indexes the catalogue's
    // list; a miss is only logged.
    if (catalogue.IsPosition(gift.carPosition)) {
      const AllVehiclesDatas& car = catalogue.Data[static_cast<std::size_t>(gift.carPosition)];
      car.SetBought(engine, true);
      AllVehicles::SetChoosen(engine, car.vehicleID);
    } else {
      Log::Error("daily_gifts: the catalogue has no position ", gift.carPosition);
    }
  }
  Log::Info("daily_gifts: day ", Counter, " gift granted");
  MarkTaken();
}

}  // namespace gh
