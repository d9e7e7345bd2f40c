// The kind of device the game runs on; phones and tablets get touch controls.
#pragma once

#include <optional>
#include <string_view>

namespace gh {

enum class RuntimePlatform { Desktop, Phone, Tablet };

inline bool IsMobile(RuntimePlatform p) {
  return p != RuntimePlatform::Desktop;
}

inline std::optional<RuntimePlatform> ParsePlatform(std::string_view s) {
  if (s == "desktop") return RuntimePlatform::Desktop;
  if (s == "phone") return RuntimePlatform::Phone;
  if (s == "tablet") return RuntimePlatform::Tablet;
  return std::nullopt;
}

}  // namespace gh
