/*
 * Finds regions by a linear scan over exact, case-sensitive codes: "asia" gives index 2, while
 * "EU" is not found and reads as kUnknownName.
 */
#include "multiplayer/RegionTable.h"

namespace gh {

std::optional<int> RegionTable::IndexOf(std::string_view code) {
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    if (kEntries[i].code == code) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string_view RegionTable::ReadableName(std::string_view code) {
  const std::optional<int> index = IndexOf(code);
  return index ? kEntries[static_cast<std::size_t>(*index)].readableName : kUnknownName;
}

}  // namespace gh
