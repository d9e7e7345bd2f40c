/*
 * Validates both dates, then compares them as day counts, so month ends and leap years need no
 * special case.
 */
#include "rewards/GiftCalendar.h"

namespace gh {

bool GiftCalendar::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GiftCalendar::DaysInMonth(int year, int month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 0;
  }
}

bool GiftCalendar::IsDate(int year, int month, int day) {
  return day >= 1 && day <= DaysInMonth(year, month);
}

GiftCalendar::Verdict GiftCalendar::Check(const LocalDate& today, int lastDay, int lastMonth,
                                          int lastYear) {
  Verdict verdict;
  // Equal dates match before any validation, and theDay then stays false.
  if (today.day == lastDay && today.month == lastMonth && today.year == lastYear) {
    verdict.theSameDay = true;
    return verdict;
  }
  if (!IsDate(lastYear, lastMonth, lastDay) || !IsDate(today.year, today.month, today.day))
    return verdict;
  const LocalDate last{.year = lastYear, .month = lastMonth, .day = lastDay};
  // 28 February 2024 to 29 February gives true, as does 31 December to 1 January; a gap of two
  // days or a last date in the future gives false.
  verdict.theDay = last.DaysSinceEpoch() + 1 == today.DaysSinceEpoch();
  return verdict;
}

}  // namespace gh
