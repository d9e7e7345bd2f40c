// Whether a screen of the lobby has just been shown or hidden: the argument of every
// screen's state event.
#pragma once

#include <cstdint>

namespace gh {

enum class ScreenState : std::int32_t { ENABLED = 0, DISABLED = 1 };

}  // namespace gh
