/*
 * Holds the out-of-line half of the tagged value type: checked reads of the variant, the size and
 * validity rules applied before sending, and text output. Reads answer only for the stored kind,
 * and the list check builds on the per-value checks. Kind() is the variant's index, so the enum
 * and the variant must keep the same order.
 */
#include "platform/net/Value.h"

#include <cmath>

#include "platform/net/Utf8.h"
#include "platform/net/WireFormat.h"

namespace gh::net {

std::string_view ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Null:
      return "null";
    case ValueKind::Bool:
      return "bool";
    case ValueKind::Int:
      return "int";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "string";
  }
  return "?";
}

std::optional<bool> Value::AsBool() const {
  if (const bool* v = std::get_if<bool>(&data_)) return *v;
  return std::nullopt;
}

std::optional<std::int32_t> Value::AsInt() const {
  if (const std::int32_t* v = std::get_if<std::int32_t>(&data_)) return *v;
  return std::nullopt;
}

std::optional<float> Value::AsFloat() const {
  if (const float* v = std::get_if<float>(&data_)) return *v;
  return std::nullopt;
}

const std::string* Value::AsString() const {
  return std::get_if<std::string>(&data_);
}

// The 2 is charged even for an empty string, so "" weighs 2 and "abc" weighs 5.
std::size_t Value::BudgetBytes() const {
  if (const std::string* s = AsString()) return s->size() + 2;
  return 8;
}

bool Value::FitsWireLimits() const {
  if (const std::string* s = AsString()) {
    return s->size() <= Limits::kMaxStringValueBytes && IsValidUtf8(*s);
  }
  if (const float* f = std::get_if<float>(&data_)) return std::isfinite(*f);
  return true;
}

// Values can pass one by one and still fail together: 32 strings of 128 bytes weigh 32 * 130 =
// 4160, over the 4096 limit, while 31 of them weigh 4030.
bool ValuesFitWireLimits(std::span<const Value> values) {
  if (values.size() > Limits::kMaxValues) return false;
  std::size_t bytes = 0;
  for (const Value& v : values) {
    if (!v.FitsWireLimits()) return false;
    bytes += v.BudgetBytes();
  }
  return bytes <= Limits::kMaxTableBytes;
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Null:
      return out << "null";
    case ValueKind::Bool:
      return out << (*value.AsBool() ? "true" : "false");
    case ValueKind::Int:
      return out << *value.AsInt();
    case ValueKind::Float:
      return out << *value.AsFloat() << 'f';
    case ValueKind::String:
      return out << '"' << *value.AsString() << '"';
  }
  return out;
}

}  // namespace gh::net
