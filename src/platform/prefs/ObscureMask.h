// ObscureMask: fresh random masks for the obscured value types, from a fast per-thread
// generator seeded from the system's entropy. Not for cryptography: it only hides values.
#pragma once

#include <cstdint>

namespace gh {

// A non-zero 32-bit mask; every call gives a new one.
std::uint32_t NewObscureMask();

}  // namespace gh
