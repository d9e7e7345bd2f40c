// The wire's rule for text: well-formed UTF-8 (the core decoder's definition) without NULs.
// Checked on every string that comes off the wire; ill-formed text is rejected, not repaired.
#pragma once

#include <string_view>

#include "platform/core/Utf8.h"

namespace gh::net {

inline bool IsValidUtf8(std::string_view text) {
  return text.find('\0') == std::string_view::npos && utf8::IsValid(text);
}

}  // namespace gh::net
