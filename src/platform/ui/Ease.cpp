/*
 * Computes eased progress from a curve identifier and converts identifiers to and from text.
 * Progress is clamped once on entry, and the formulas depend on that range. The power curves share
 * one helper and the bounce curves another; the rest are written out in the switch. Name lookup
 * relies on the name table and the enum having the same order.
 */
#include "platform/ui/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace gh {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves overshoot, about 10 percent for the plain in and out forms; the
// in-out form uses the larger constant below.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
  // Since n equals d squared, every arc is a unit parabola in t * d and meets its neighbour at
  // height 1. The second arc, for example, dips to 0.75 at 1.5 / d and is back at 0.75 + 0.25 = 1
  // at 2 / d.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In, out and in-out from one power curve.
float Power(float t, int p, int mode) {
  // Mode 0 is in, 1 is out, and any other value is in-out. Out is the in curve turned half a turn
  // about the centre. In-out joins two half-size copies at 0.5: with p = 3, t = 0.25 gives 4 *
  // 0.015625 = 0.0625 and t = 0.75 gives 0.9375.
  switch (mode) {
    case 0:
      return std::pow(t, static_cast<float>(p));
    case 1:
      return 1.f - std::pow(1.f - t, static_cast<float>(p));
    default:
      return t < 0.5f
                 ? std::pow(2.f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                 : 1.f - std::pow(-2.f * t + 2.f, static_cast<float>(p)) / 2.f;
  }
}

// Must stay in the same order as the Ease enum: both name functions cast between an index here and
// an enum value.
constexpr std::string_view kNames[] = {
    "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
    "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
    "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
    "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
    "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
    "InOutBounce",
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char step matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad:
      return Power(t, 2, 0);
    case Ease::OutQuad:
      return Power(t, 2, 1);
    case Ease::InOutQuad:
      return Power(t, 2, 2);
    case Ease::InCubic:
      return Power(t, 3, 0);
    case Ease::OutCubic:
      return Power(t, 3, 1);
    case Ease::InOutCubic:
      return Power(t, 3, 2);
    case Ease::InQuart:
      return Power(t, 4, 0);
    case Ease::OutQuart:
      return Power(t, 4, 1);
    case Ease::InOutQuart:
      return Power(t, 4, 2);
    case Ease::InQuint:
      return Power(t, 5, 0);
    case Ease::OutQuint:
      return Power(t, 5, 1);
    case Ease::InOutQuint:
      return Power(t, 5, 2);
    case Ease::InExpo:
      // The exponential never reaches 0 by itself: at t = 0 it would give 2^-10, about 0.001. The
      // exact comparison works because clamping yields exactly 0 for anything at or below it.
      return t == 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo:
      return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      if (t == 0.f || t == 1.f) return t;
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                      : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
    case Ease::InCirc:
      // The clamp on t keeps the value under the root from going negative.
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                      : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
    case Ease::InBack:
      return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                      : (std::pow(2.f * t - 2.f, 2.f) *
                             ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) +
                         2.f) /
                            2.f;
    case Ease::InElastic:
      if (t == 0.f || t == 1.f) return t;
      // A sine with a period of 0.3 in t, under an envelope that grows towards the end; the check
      // above pins both ends exactly.
      return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * kPi / 3.f));
    case Ease::OutElastic:
      if (t == 0.f || t == 1.f) return t;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
    case Ease::InOutElastic: {
      if (t == 0.f || t == 1.f) return t;
      // Shortens the period to 4.5 / 20 = 0.225 in t.
      constexpr float c5 = 2.f * kPi / 4.5f;
      return t < 0.5f
                 ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f
                 : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f +
                       1.f;
    }
    case Ease::InBounce:
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half runs the bounce at double speed and half height. At t = 0.25, OutBounce(0.5) is
      // about 0.766, giving (1 - 0.766) / 2, about 0.117.
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f
                      : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
  }
  // Reached only by a value outside the enumerators, which then behaves as linear.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  std::string key = Lower(name);
  // "easeOutCubic" becomes "outcubic", which matches the lowered entry at index 8, Ease::OutCubic.
  if (key.starts_with("ease")) key = key.substr(4);
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (Lower(kNames[i]) == key) return static_cast<Ease>(i);
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  // An out-of-range value is named "Linear", in line with how EaseValue treats it.
  return i < std::size(kNames) ? kNames[i] : "Linear";
}

}  // namespace gh
