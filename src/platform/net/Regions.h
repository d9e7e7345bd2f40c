// The region codes the service hosts, one lobby each. The game's own region table (with
// readable names) lives with its session manager; these are what the server accepts.
#pragma once

#include <array>
#include <string_view>

namespace gh::net {

inline constexpr std::array<std::string_view, 13> kRegionCodes = {
    "eu", "ru", "asia", "us", "kr", "in", "jp", "au", "cae", "rue", "za", "sa", "usw"};

inline bool IsKnownRegion(std::string_view code) {
  for (std::string_view r : kRegionCodes) {
    if (r == code) return true;
  }
  return false;
}

}  // namespace gh::net
