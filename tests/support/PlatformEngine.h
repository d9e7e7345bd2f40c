// An engine with the platform's services registered, as a test fixture's member; a test
// of a game folder adds the game's few on top (RunMode, ProfileContext, the stores).
#pragma once

#include "platform/core/Engine.h"
#include "platform/vehicle/PlatformServices.h"

namespace gh::test {

class PlatformEngine : public Engine {
 public:
  explicit PlatformEngine(EngineOptions options = {}) : Engine(options) {
    AddPlatformServices(*this);
  }
};

}  // namespace gh::test
