// CommandFields: typed, range-checked reads of the fields of a JSON command line (the
// automation driver's). A field that is missing, of another type or out of range throws
// CommandFieldError naming the field, so the reply says what to fix.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace gh {

class CommandFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandFields {
 public:
  using json = nlohmann::json;

  static const json& Field(const json& command, const char* name);
  static std::string String(const json& command, const char* name);
  static bool Bool(const json& command, const char* name);

  // A finite number from `lo` to `hi`.
  static double Number(const json& command, const char* name,
                       double lo = -std::numeric_limits<double>::max(),
                       double hi = std::numeric_limits<double>::max());
  // A number that a float holds (from `lo` to `hi`, within the float range).
  static float Float(const json& command, const char* name,
                     float lo = -std::numeric_limits<float>::max(),
                     float hi = std::numeric_limits<float>::max());
  // A whole number from `lo` to `hi` (2.0 is whole, 2.5 is not); never truncated.
  static std::int64_t Integer(const json& command, const char* name, std::int64_t lo,
                              std::int64_t hi);
  // A whole number that an int holds, from `lo` to `hi`.
  static int Int(const json& command, const char* name, int lo = std::numeric_limits<int>::min(),
                 int hi = std::numeric_limits<int>::max());
};

}  // namespace gh
