/*
 * Runs ENet's start-up a single time under a once flag and keeps the outcome, so a failure is
 * never retried.
 */
#include "platform/net/EnetRuntime.h"

#include <enet/enet.h>

#include <mutex>

#include "platform/core/Log.h"

namespace gh::net {

bool EnsureEnet() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    ready = enet_initialize() == 0;
    if (!ready) Log::Error("net: ENet could not be initialised");
  });
  return ready;
}

}  // namespace gh::net
