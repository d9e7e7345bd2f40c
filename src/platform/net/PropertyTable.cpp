/*
 * Looks up, merges, measures and prints property tables. The typed getters all go through Find and
 * leave the kind check to the value, so an absent key and a value of another kind both read as
 * empty. FitsWireLimits relies on BudgetBytes for the total size, then checks each entry.
 */
#include "platform/net/PropertyTable.h"

#include "platform/net/Utf8.h"
#include "platform/net/WireFormat.h"

namespace gh::net {

bool PropertyTable::Erase(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

void PropertyTable::Merge(const PropertyTable& changes) {
  // Keys missing from the changes keep their values; a null in the changes overwrites the old
  // value and the key stays.
  for (const auto& [key, value] : changes.entries_) entries_[key] = value;
}

const Value* PropertyTable::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> PropertyTable::GetInt(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->AsInt() : std::nullopt;
}

std::optional<float> PropertyTable::GetFloat(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->AsFloat() : std::nullopt;
}

std::optional<bool> PropertyTable::GetBool(std::string_view key) const {
  const Value* v = Find(key);
  return v ? v->AsBool() : std::nullopt;
}

std::optional<std::string> PropertyTable::GetString(std::string_view key) const {
  const Value* v = Find(key);
  if (v == nullptr || v->AsString() == nullptr) return std::nullopt;
  return *v->AsString();
}

std::size_t PropertyTable::BudgetBytes() const {
  std::size_t bytes = 0;
  // Each entry costs its key's bytes plus 2 plus the value's own budget: key "hp" with a value of
  // budget 5 adds 9.
  for (const auto& [key, value] : entries_) bytes += key.size() + 2 + value.BudgetBytes();
  return bytes;
}

bool PropertyTable::FitsWireLimits() const {
  // Totals exactly at a limit pass. An empty table passes too, as the loop has nothing to check.
  if (entries_.size() > Limits::kMaxTableEntries || BudgetBytes() > Limits::kMaxTableBytes) {
    return false;
  }
  for (const auto& [key, value] : entries_) {
    if (key.empty() || key.size() > Limits::kMaxKeyBytes || !IsValidUtf8(key)) return false;
    if (!value.FitsWireLimits()) return false;
  }
  return true;
}

PropertyTable PropertyTable::Subset(std::span<const std::string> keys) const {
  PropertyTable out;
  for (const std::string& key : keys) {
    // Find tells an absent key from a stored null, so nulls are copied. A key listed twice just
    // sets the same entry again.
    if (const Value* v = Find(key)) out.Set(key, *v);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const PropertyTable& table) {
  out << '{';
  bool first = true;
  for (const auto& [key, value] : table) {
    out << (first ? "" : ", ") << key << ": " << value;
    first = false;
  }
  return out << '}';
}

}  // namespace gh::net
