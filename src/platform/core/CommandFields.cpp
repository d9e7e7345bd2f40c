/*
 * Reads one named field at a time from a JSON command and either returns a checked value or throws
 * CommandFieldError. The typed readers fetch the value through Field, test its JSON type, then its
 * range; Float and Int narrow the results of Number and Integer. Nothing is converted between
 * types, so the string "5" is not a number here.
 */
#include "platform/core/CommandFields.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace gh {
namespace {

// Being noreturn lets a reader that returns a value end on this call.
[[noreturn]] void Fail(const char* name, const std::string& what) {
  throw CommandFieldError(std::string("field '") + name + "' " + what);
}

template <typename T>
std::string Range(T lo, T hi) {
  std::ostringstream text;
  text << "from " << lo << " to " << hi;
  return text.str();
}

}  // namespace

// The reference points into `command`, so it must not outlive it. A command that isn't a JSON
// object has no fields, and the name is reported as missing.
const nlohmann::json& CommandFields::Field(const json& command, const char* name) {
  const auto it = command.find(name);
  if (it == command.end()) throw CommandFieldError(std::string("missing field '") + name + "'");
  return *it;
}

std::string CommandFields::String(const json& command, const char* name) {
  const json& v = Field(command, name);
  if (!v.is_string()) Fail(name, "must be a string");
  return v.get<std::string>();
}

bool CommandFields::Bool(const json& command, const char* name) {
  const json& v = Field(command, name);
  if (!v.is_boolean()) Fail(name, "must be true or false");
  return v.get<bool>();
}

double CommandFields::Number(const json& command, const char* name, double lo, double hi) {
  const json& v = Field(command, name);
  if (!v.is_number()) Fail(name, "must be a number");
  const double d = v.get<double>();
  if (std::isfinite(d) && d >= lo && d <= hi) return d;
  // With the default bounds, the message leaves out the range instead of printing the limits of a
  // double.
  const bool anyFinite =
      lo == -std::numeric_limits<double>::max() && hi == std::numeric_limits<double>::max();
  Fail(name, anyFinite ? "must be a finite number" : "must be a number " + Range(lo, hi));
}

float CommandFields::Float(const json& command, const char* name, float lo, float hi) {
  return static_cast<float>(Number(command, name, lo, hi));
}

std::int64_t CommandFields::Integer(const json& command, const char* name, std::int64_t lo,
                                    std::int64_t hi) {
  const json& v = Field(command, name);
  const std::string expected = "must be a whole number " + Range(lo, hi);
  // Tested first because is_number_integer is also true for unsigned values, and one above the
  // int64 maximum would turn negative if read as signed. A negative `hi` is ruled out before its
  // cast, which would make it huge.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<std::int64_t>(u) < lo) {
      Fail(name, expected);
    }
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < lo || i > hi) Fail(name, expected);
    return i;
  }
  if (!v.is_number_float()) Fail(name, expected);
  // 2^63 is the first double an int64 cannot hold; below it the cast is exact for whole d.
  constexpr double kInt64Bound = 9223372036854775808.0;
  const double d = v.get<double>();
  // 2.5 fails because its floor is 2. The lower test is strict because -2^63 itself fits an int64.
  if (!std::isfinite(d) || d != std::floor(d) || d >= kInt64Bound || d < -kInt64Bound)
    Fail(name, expected);
  const auto i = static_cast<std::int64_t>(d);
  if (i < lo || i > hi) Fail(name, expected);
  return i;
}

int CommandFields::Int(const json& command, const char* name, int lo, int hi) {
  return static_cast<int>(Integer(command, name, lo, hi));
}

}  // namespace gh
