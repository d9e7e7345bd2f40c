/*
 * Covers the daily gift cycle: which day a visit counts as, when the panel opens, and what a
 * completed advertisement grants. Visit loads the lobby on a given date, and the gift component
 * compares that date with the one kept in the plain store to continue, repeat or restart the
 * cycle. Taking a gift registers a handler that waits for a completed advertisement and is removed
 * once the gift is granted. Visits within a test therefore build on one another and their order
 * matters.
 */
#include <gtest/gtest.h>

#include "profile/AllVehicles.h"
#include "rewards/AdLobby.h"
#include "rewards/RewardsFixture.h"
#include "rewards/daily_gifts.h"

namespace gh::test {
namespace {

class DailyGiftsTest : public RewardsFixture {
 protected:
  // Makes a profile but visits no lobby, so each test chooses its own dates from a store without
  // gift history.
  void SetUp() override {
    RewardsFixture::SetUp();
    Profile();
  }
  daily_gifts& Gifts() { return Get<daily_gifts>(); }
  // On holds for a mark even while the gifts panel is closed, which the first-visit test relies
  // on.
  bool Marked(int day) { return On(("GiftDay" + std::to_string(day) + "/Collected").c_str()); }
  bool PanelOpen() { return Shown("GiftsPanel"); }
};

TEST_F(DailyGiftsTest, TheFirstVisitEverMarksDayOneAndOpensNothing) {
  Visit("2026-03-10");
  EXPECT_EQ(Gifts().Counter, 1);
  EXPECT_TRUE(Gifts().theSameDay);
  EXPECT_FALSE(Gifts().theDay);
  EXPECT_TRUE(Marked(1));
  EXPECT_FALSE(On("TakeButton"));
  EXPECT_TRUE(On("TakenText"));
  // Well past the one-second delay after which the panel opens by itself on a gift day.
  Seconds(1.5);
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(Plain().GetInt("counter"), 1);
  EXPECT_EQ(Plain().GetInt("lastday"), 10);
  EXPECT_EQ(Plain().GetInt("lastmonth"), 3);
  EXPECT_EQ(Plain().GetInt("lastyear"), 2026);
}

TEST_F(DailyGiftsTest, ConsecutiveVisitsWalkTheCycleAndAMissedDayStartsItAgain) {
  Visit("2026-03-07");
  Visit("2026-03-08");  // day 2 (not taken)
  // The 9th is missed, so the 10th starts again at 1. After day 5 the next consecutive visit goes
  // to day 2, not 1, and a second visit on the 15th keeps 2.
  const std::pair<const char*, int> visits[] = {
      {"2026-03-10", 1}, {"2026-03-11", 2}, {"2026-03-12", 3}, {"2026-03-13", 4},
      {"2026-03-14", 5}, {"2026-03-15", 2}, {"2026-03-15", 2}, {"2026-03-16", 3}};
  for (const auto& [date, day] : visits) {
    Visit(date);
    EXPECT_EQ(Gifts().Counter, day) << date;
    EXPECT_EQ(Plain().GetInt("counter"), day) << date;
    // Earlier days of the cycle are marked even though no gift was taken in this test; the marks
    // follow the counter.
    for (int d = 1; d < day; ++d) EXPECT_TRUE(Marked(d)) << date << " day " << d;
    // The current day may carry its mark only on a repeat visit. On the first visit of a new day
    // its gift must still look open.
    EXPECT_FALSE(Marked(day) && !Gifts().theSameDay) << date;
  }
}

TEST_F(DailyGiftsTest, OnTheSecondDayThePanelOpensAfterOneSecondAndTheAdvertisementPays) {
  Visit("2026-03-10");
  Visit("2026-03-11");
  EXPECT_TRUE(Gifts().theDay);
  Seconds(0.9);
  EXPECT_FALSE(PanelOpen());
  Seconds(0.2);
  EXPECT_TRUE(PanelOpen());
  EXPECT_FALSE(Gifts().todayFirstTime);
  EXPECT_TRUE(Shown("DailyPage"));
  EXPECT_TRUE(Shown("TodayFrame2"));
  EXPECT_FALSE(Shown("TodayFrame1"));

  ASSERT_TRUE(Press("TakeButton"));
  ASSERT_TRUE(Press("TakeButton"));  // the second press registers nothing more
  EXPECT_EQ(Money(), 3500);
  ASSERT_TRUE(Script().Complete());
  // One gift of 15000 on top of 3500; a second handler from the second press would have paid it
  // twice.
  EXPECT_EQ(Money(), 18500);
  EXPECT_EQ(TextAt("TopBar/Coins/MainMoneyText"), "18500");
  EXPECT_EQ(Secure().GetInt("MainMoney"), 18500);
  EXPECT_TRUE(Marked(2));
  EXPECT_FALSE(On("TodayFrame2"));
  EXPECT_TRUE(On("TakenText"));
  EXPECT_FALSE(On("TakeButton"));
  EXPECT_FALSE(Gifts().HandlerRegistered());
  // Another completed advertisement grants nothing more.
  Gifts().OnTake();
  ASSERT_TRUE(Ads().ShowRewardedAd());
  Script().Complete();
  EXPECT_EQ(Money(), 18500);

  // The second visit of the day: taken, nothing more to take.
  Visit("2026-03-11");
  EXPECT_TRUE(Gifts().theSameDay);
  EXPECT_TRUE(Marked(2));
  // On a repeat visit OnTake does not even start an advertisement.
  Gifts().OnTake();
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_EQ(Money(), 18500);
}

TEST_F(DailyGiftsTest, ASkippedAdvertisementLeavesTheGiftForTheNextCompletedOne) {
  Visit("2026-03-10");
  Visit("2026-03-11");
  Script().SetReady(false);
  Gifts().OnTake();  // nothing ready: nothing shows, the handler waits
  EXPECT_FALSE(Ads().IsShowing());
  Script().SetReady(true);
  // The earlier call left its handler waiting, so this one must not add another. The final balance
  // would show a doubled gift.
  Gifts().OnTake();
  ASSERT_TRUE(Script().Skip());
  EXPECT_EQ(Money(), 3500);
  EXPECT_TRUE(On("TakeButton"));
  EXPECT_TRUE(Gifts().theDay);
  // The lobby's own advertisement completes: it pays its 5000, and the gift is granted too.
  Get<AdLobby>().ShowRewardedAd();
  ASSERT_TRUE(Script().Complete());
  // The gift's handler reacts to any completed advertisement and pays 15000 at once. The lobby's
  // own 5000 follows after its one-second wait, giving 23500.
  EXPECT_EQ(Money(), 18500);
  Seconds(1.1);
  EXPECT_EQ(Money(), 23500);
}

TEST_F(DailyGiftsTest, CarDaysChooseTheirCatalogueEntry) {
  const AllVehicles& catalogue = AllVehicles::Instance(engine_);
  // Day 5 of the cycle uses catalogue position 26, so at least 27 entries are needed.
  ASSERT_GE(catalogue.Count(), 27);
  const std::pair<const char*, int> carDays[] = {{"2026-03-12", 5}, {"2026-03-14", 26}};
  Visit("2026-03-10");
  Visit("2026-03-11");
  // The 13th must be visited as well, although no gift is taken then; a gap would restart the
  // cycle before day 5.
  for (const char* date : {"2026-03-12", "2026-03-13", "2026-03-14"}) {
    Visit(date);
    for (const auto& [carDate, position] : carDays) {
      if (std::string(date) != carDate) continue;
      Gifts().OnTake();
      ASSERT_TRUE(Script().Complete());
      // The expected ID is read from the entry at that position, so the check does not assume that
      // IDs equal positions.
      EXPECT_EQ(AllVehicles::Choosen(engine_),
                catalogue.Data[static_cast<std::size_t>(position)].vehicleID)
          << date;
      EXPECT_TRUE(Marked(Gifts().Counter));
    }
  }
  // Car days change the selection and pay no coins.
  EXPECT_EQ(Money(), 3500);
}

TEST_F(DailyGiftsTest, ADamagedStoreRestartsTheCycle) {
  // Day 0 and month 13 form no real date, and 77 lies outside the five-day cycle. The visit must
  // fall back to day 1 without offering a gift and replace the stored date with a valid one.
  Plain().SetInt("lastday", 0);
  Plain().SetInt("lastmonth", 13);
  Plain().SetInt("lastyear", 2026);
  Plain().SetInt("counter", 77);
  Visit("2026-03-10");
  EXPECT_EQ(Gifts().Counter, 1);
  EXPECT_FALSE(Gifts().theDay);
  EXPECT_EQ(Plain().GetInt("lastmonth"), 3);
}

}  // namespace
}  // namespace gh::test
