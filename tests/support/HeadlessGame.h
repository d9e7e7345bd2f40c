// A test engine with every service the game registers, headless: stores in memory, a
// networking service that is not connected, then the game's own services.
#pragma once

#include "content/GameServices.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"
#include "support/MemoryStores.h"

namespace gh::test {

inline void AddHeadlessGameServices(Engine& engine) {
  AddMemoryStores(engine);
  engine.Add<NetworkService>();
  AddGameServices(engine);
}

class HeadlessGameEngine : public Engine {
 public:
  explicit HeadlessGameEngine(EngineOptions options = {}) : Engine(options) {
    AddHeadlessGameServices(*this);
  }
};

}  // namespace gh::test
