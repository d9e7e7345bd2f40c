#include "support/Pump.h"

#include <thread>

namespace gh::test {

bool PumpUntil(const std::function<void()>& pumpOnce, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pumpOnce();
    if (done()) return true;
    // Short enough not to slow a test down, long enough to let the network threads run.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

}  // namespace gh::test
