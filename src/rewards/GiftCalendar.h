// The calendar behind the daily gift cycle: whether today continues the cycle from the
// last lobby visit (it was yesterday, on the real Gregorian calendar) or repeats it (the
// same date). A stored date that is no real date continues nothing.
#pragma once

#include "platform/core/Time.h"

namespace gh {

struct GiftCalendar {
  struct Verdict {
    bool theDay = false;      // the last visit was yesterday: the cycle moves on
    bool theSameDay = false;  // the last visit was today
  };

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
  static bool IsDate(int year, int month, int day);
  static Verdict Check(const LocalDate& today, int lastDay, int lastMonth, int lastYear);
};

}  // namespace gh
