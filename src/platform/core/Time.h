// The engine clock: frame and fixed-step times, the time scale, the frame count and the
// device's local date (injectable for tests and the automation driver).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gh {

// A calendar day on the device's local clock.
struct LocalDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31

  static std::optional<LocalDate> Parse(std::string_view yyyyMmDd);  // "2026-12-23"
  static LocalDate FromDays(std::int64_t daysSinceEpoch);
  std::string ToString() const;
  std::int64_t DaysSinceEpoch() const;  // 1970-01-01 is day 0
  int DayOfYear() const;                // 1..366
  int DayOfWeek() const;                // 0 = Sunday
  bool operator==(const LocalDate&) const = default;
};

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.f / 3.f;  // a long frame owes no more steps

  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  double TimeSinceStart() const { return time_; }  // scaled
  double UnscaledTime() const { return unscaledTime_; }
  double FixedTime() const { return fixedTime_; }
  std::uint64_t FrameCount() const { return frameCount_; }
  bool InFixedStep() const { return inFixedStep_; }

  // The device's local date: the system clock unless a provider or a fixed date is set.
  LocalDate Today() const;
  void SetDate(LocalDate date) { fixedDate_ = date; }
  void SetDateProvider(std::function<LocalDate()> provider) { dateProvider_ = std::move(provider); }
  void ClearDate() {
    fixedDate_.reset();
    dateProvider_ = nullptr;
  }

  // --- driven by the engine's frame loop
  // Starts a frame of `unscaledSeconds`; returns how many fixed steps the frame owes.
  int BeginFrame(double unscaledSeconds);
  void BeginFixedStep();
  void EndFixedStep();

 private:
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  float fixedDeltaTime_ = kFixedDeltaTime;
  float timeScale_ = 1.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  std::uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  std::optional<LocalDate> fixedDate_;
  std::function<LocalDate()> dateProvider_;
};

}  // namespace gh
