// UTF-8 well-formedness, checked on every string that comes off the wire.
#pragma once

#include <string_view>

namespace gh::net {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates) without NULs.
bool IsValidUtf8(std::string_view text);

}  // namespace gh::net
