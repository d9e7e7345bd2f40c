/*
 * Converts calendar dates to and from a running day number, and advances the frame and fixed-step
 * clocks. Day-of-year and weekday queries go through the day number. BeginFrame comes first in a
 * frame, and its result is the number of BeginFixedStep and EndFixedStep pairs to run.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace gh {
namespace {

// Howard Hinnant's civil-date conversions.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so a leap day falls at the end. 1970-01-01 becomes year 1969
  // with era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<LocalDate> LocalDate::Parse(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  LocalDate d;
  auto num = [&](std::size_t at, std::size_t len, int& out) {
    const char* first = s.data() + at;
    auto [ptr, ec] = std::from_chars(first, first + len, out);
    // from_chars stops at the first non-digit, so the ptr check rejects a field such as "1x".
    return ec == std::errc() && ptr == first + len;
  };
  if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day)) return std::nullopt;
  // The month is tested first because DaysInMonth indexes its table with it.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month))
    return std::nullopt;
  return d;
}

LocalDate LocalDate::FromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so 10 and 11 are January and February of the next civil year.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::string LocalDate::ToString() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::int64_t LocalDate::DaysSinceEpoch() const {
  return DaysFromCivil(year, month, day);
}

int LocalDate::DayOfYear() const {
  return static_cast<int>(DaysSinceEpoch() - DaysFromCivil(year, 1, 1)) + 1;
}

int LocalDate::DayOfWeek() const {
  const std::int64_t z = DaysSinceEpoch();
  // Day 0 was a Thursday, hence + 4. Adding 7 keeps earlier days in range: z = -5 gives -1, then
  // 6.
  return static_cast<int>(((z + 4) % 7 + 7) % 7);
}

LocalDate Time::Today() const {
  if (fixedDate_) return *fixedDate_;
  if (dateProvider_) return dateProvider_();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int Time::BeginFrame(double unscaledSeconds) {
  unscaledSeconds = std::max(0.0, unscaledSeconds);
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(unscaledSeconds);
  unscaledTime_ += unscaledSeconds;
  // Capped before scaling: a one-second frame at scale 1 adds about 0.333 s, which owes 16 steps
  // of 0.02 s from an empty accumulator and carries the rest over.
  const double capped = std::min(unscaledSeconds, static_cast<double>(kMaximumDeltaTime));
  const double scaled = capped * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  fixedAccumulator_ += scaled;
  int steps = 0;
  // A small tolerance keeps 60 Hz frames from drifting a step late through rounding.
  while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
  }
  return steps;
}

void Time::BeginFixedStep() {
  // Until EndFixedStep, DeltaTime() returns the fixed step instead of the frame's delta.
  inFixedStep_ = true;
  fixedTime_ += fixedDeltaTime_;
}

void Time::EndFixedStep() {
  inFixedStep_ = false;
}

}  // namespace gh
