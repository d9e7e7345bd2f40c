// The region the player chose, kept in the plain store under "USER_SELECTED_REGION" so it
// survives restarts. Nothing stored reads as "eu"; a stored code is returned as it is,
// even one outside the region table.
#pragma once

#include <string>
#include <string_view>

namespace gh {

class Engine;

class StoredRegion {
 public:
  static constexpr std::string_view kKey = "USER_SELECTED_REGION";

  static std::string Get(Engine& engine);
  static void Set(Engine& engine, std::string_view code);
};

}  // namespace gh
