// A table of custom properties: string keys to typed values, kept in key order. Null is a
// value like any other (a room can list a property whose value is null).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/Value.h"

namespace gh::net {

class PropertyTable {
 public:
  using Map = std::map<std::string, Value, std::less<>>;

  PropertyTable() = default;
  PropertyTable(std::initializer_list<std::pair<const std::string, Value>> entries)
      : entries_(entries) {}

  // --- editing ---
  void Set(std::string key, Value value) { entries_[std::move(key)] = std::move(value); }
  bool Erase(std::string_view key);
  void Clear() { entries_.clear(); }
  // Adds or overwrites every entry of `changes` (null entries are stored, not removed).
  void Merge(const PropertyTable& changes);

  // --- reading ---
  const Value* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Typed reads: empty when the key is absent or holds another kind.
  std::optional<std::int32_t> GetInt(std::string_view key) const;
  std::optional<float> GetFloat(std::string_view key) const;
  std::optional<bool> GetBool(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  // Size counted against the wire budget (keys plus values).
  std::size_t BudgetBytes() const;
  // Whether the table may be sent: entry count, key and string lengths, total size.
  bool FitsWireLimits() const;
  // The entries whose keys are listed (absent keys are skipped).
  PropertyTable Subset(std::span<const std::string> keys) const;

  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }

  bool operator==(const PropertyTable& other) const = default;

 private:
  Map entries_;
};

std::ostream& operator<<(std::ostream& out, const PropertyTable& table);

}  // namespace gh::net
