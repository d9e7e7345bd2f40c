// Waits by doing: runs one round of pumping (servers polled, clients serviced, engines
// framed) until a condition holds or a wall-clock limit passes. For tests whose other
// side runs on its own clock, such as a server's tick.
#pragma once

#include <chrono>
#include <functional>

namespace gh::test {

// Pumps until `done` holds; false when `limit` passes first (`done` is asked once more
// after the last round).
bool PumpUntil(const std::function<void()>& pumpOnce, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace gh::test
