// The lobby's daily gift cycle: visits on consecutive days move the player along five
// gift days (day 1 carries nothing), a missed day starts again at day 1, and today's gift
// is taken by watching a rewarded advertisement. Runs once per lobby start; its state is
// four PlainPrefs keys.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "lobby/LobbyPanels.h"
#include "platform/ads/AdOutcomeListener.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AdService;
class LobbyManager;

// The gift of a day of the cycle: coins, or the catalogue position of a car (-1: none).
struct DailyGift {
  int coins = 0;
  int carPosition = -1;
};
// By gift day (entry 0 unused; day 1 carries nothing).
inline constexpr std::array<DailyGift, 6> kDailyGifts{DailyGift{},
                                                      DailyGift{},
                                                      DailyGift{.coins = 15000},
                                                      DailyGift{.carPosition = 5},
                                                      DailyGift{.coins = 45000},
                                                      DailyGift{.carPosition = 26}};

class daily_gifts : public Component, public IDailyGifts {
  GH_COMPONENT(daily_gifts)

 public:
  static constexpr std::string_view kCounterKey = "counter";
  static constexpr std::string_view kLastDayKey = "lastday";
  static constexpr std::string_view kLastMonthKey = "lastmonth";
  static constexpr std::string_view kLastYearKey = "lastyear";
  static constexpr int kGiftDays = 5;
  // --- scene references
  Ref<LobbyManager> Lobby_Main_Script;
  std::vector<Ref<Object>> Choosens;     // collected-marker of day i + 1
  std::vector<Ref<Object>> Takes;        // 0 the take control, 1 the taken-indication
  std::vector<Ref<Object>> TodayFrames;  // day i + 1 is today's gift, still to take

  // --- today
  int Day = 0, Month = 0, Year = 0;
  int LastDay = 0, LastMonth = 0, LastYear = 0;
  bool theDay = false;      // today continues the cycle: a gift is available
  bool theSameDay = false;  // the lobby was visited today already
  int Counter = 1;          // today's gift day, 1..5
  bool todayFirstTime = false;

  void Start() override;
  void OnDestroy() override;

  void Load();
  void Main();
  void Cheking();
  void Texts();
  // Bound to the take control: shows a rewarded advertisement while a gift is available.
  void OnTake();

  // --- IDailyGifts
  bool TodayFirstTime() const override { return todayFirstTime; }
  void ClearTodayFirstTime() override { todayFirstTime = false; }

  bool HandlerRegistered() const { return outcome_.Listening(); }

  static void Reflect(TypeBuilder<daily_gifts>& t);

 private:
  void MarkTaken();
  void OnAdCompleted();
  void Unregister();

  AdOutcomeListener outcome_;
};

}  // namespace gh
