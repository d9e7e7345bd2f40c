// The regions the player can pick, in the order the region picker lists them: each code
// the networking service knows and its readable name. Index 0 is the default region.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace gh {

struct RegionEntry {
  std::string_view code;
  std::string_view readableName;
};

class RegionTable {
 public:
  static constexpr std::string_view kDefaultCode = "eu";
  // The readable name of any code outside the table.
  static constexpr std::string_view kUnknownName = "(Error!)";

  static std::span<const RegionEntry> All() { return kEntries; }
  static std::size_t Size() { return kEntries.size(); }
  // Position of `code` in the table; empty for a code outside it.
  static std::optional<int> IndexOf(std::string_view code);
  static std::string_view ReadableName(std::string_view code);

 private:
  static constexpr std::array<RegionEntry, 13> kEntries = {{
      {"eu", "Europe"},
      {"ru", "Russia"},
      {"asia", "Asia"},
      {"us", "USA, East"},
      {"kr", "Korea"},
      {"in", "India"},
      {"jp", "Japan"},
      {"au", "Australia"},
      {"cae", "Canada, East"},
      {"rue", "Russia, East"},
      {"za", "South Africa"},
      {"sa", "South America"},
      {"usw", "USA, West"},
  }};
};

}  // namespace gh
