#include <gtest/gtest.h>

#include "rewards/GiftCalendar.h"

namespace gh {
namespace {

TEST(GiftCalendarTest, TodayContinuesExactlyWhenTheLastVisitWasYesterday) {
  struct Case {
    const char* today;
    int lastDay, lastMonth, lastYear;
    bool theDay, theSameDay;
  };
  const Case cases[] = {
      {"2026-03-11", 10, 3, 2026, true, false},   // next day within a month
      {"2026-03-11", 11, 3, 2026, false, true},   // same day
      {"2026-03-12", 10, 3, 2026, false, false},  // a day missed
      {"2026-08-01", 31, 7, 2026, true, false},   // 31 July, 1 August
      {"2026-05-01", 30, 4, 2026, true, false},   // 30 April, 1 May
      {"2023-03-01", 28, 2, 2023, true, false},   // end of February, common year
      {"2024-03-01", 28, 2, 2024, false, false},  // 29 February came between
      {"2024-03-01", 29, 2, 2024, true, false},
      {"2100-03-01", 28, 2, 2100, true, false},    // not a leap year
      {"2000-03-01", 29, 2, 2000, true, false},    // a leap year
      {"2026-03-01", 31, 1, 2026, false, false},   // a whole month missed
      {"2027-01-01", 31, 12, 2026, true, false},   // over the new year
      {"2026-01-01", 31, 12, 2026, false, false},  // the clock went back a year
      {"2024-01-06", 5, 1, 2023, false, false},    // a year and a day later
      {"2026-03-10", 11, 3, 2026, false, false},   // the clock went back a day
      {"2031-03-11", 10, 3, 2026, false, false},   // years forward
      {"2026-03-11", 0, 0, 0, false, false},       // nothing stored
      {"2026-01-01", 0, 13, 2025, false, false},   // not a date
      {"2026-03-01", 31, 2, 2026, false, false},   // 31 February is no date
  };
  for (const Case& c : cases) {
    const auto verdict =
        GiftCalendar::Check(*LocalDate::Parse(c.today), c.lastDay, c.lastMonth, c.lastYear);
    const std::string what = std::string(c.today) + " after " + std::to_string(c.lastDay) + "." +
                             std::to_string(c.lastMonth) + "." + std::to_string(c.lastYear);
    EXPECT_EQ(verdict.theDay, c.theDay) << what;
    EXPECT_EQ(verdict.theSameDay, c.theSameDay) << what;
  }
}

}  // namespace
}  // namespace gh
