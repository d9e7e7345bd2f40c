// A typed property value of the wire: null, bool, 32-bit int, 32-bit float or string.
// The kinds never convert into each other, so a receiver sees exactly the type sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gh::net {

enum class ValueKind : std::uint8_t { Null, Bool, Int, Float, String };

std::string_view ValueKindName(ValueKind kind);

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value) : data_(value) {}
  Value(std::int32_t value) : data_(value) {}
  Value(float value) : data_(value) {}
  Value(std::string value) : data_(std::move(value)) {}
  Value(std::string_view value) : data_(std::string(value)) {}
  Value(const char* value) : data_(std::string(value)) {}
  // Anything else (double, int64, unsigned...) must be converted by the caller on purpose.
  template <typename T>
  Value(T) = delete;

  ValueKind Kind() const { return static_cast<ValueKind>(data_.index()); }
  bool IsNull() const { return Kind() == ValueKind::Null; }

  // Each accessor answers only for its own kind: an Int is never read as a Float.
  std::optional<bool> AsBool() const;
  std::optional<std::int32_t> AsInt() const;
  std::optional<float> AsFloat() const;
  const std::string* AsString() const;

  // Bytes this value adds to a table's size budget (strings by length, others 8).
  std::size_t BudgetBytes() const;
  // Whether the value may be sent (strings short enough and UTF-8, floats finite).
  bool FitsWireLimits() const;

  bool operator==(const Value& other) const = default;

 private:
  std::variant<std::monostate, bool, std::int32_t, float, std::string> data_;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

// Whether a list of values (instantiation or event data) may be sent.
bool ValuesFitWireLimits(std::span<const Value> values);

}  // namespace gh::net
