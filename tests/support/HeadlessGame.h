// A test engine with every service the game registers, headless: stores in memory, a
// networking service that is not connected, the game's own services and scripted ads.
#pragma once

#include "content/GameServices.h"
#include "platform/ads/AdService.h"
#include "platform/ads/ScriptedAdProvider.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"
#include "support/MemoryStores.h"

namespace gh::test {

inline void AddHeadlessGameServices(Engine& engine) {
  AddMemoryStores(engine);
  engine.Add<NetworkService>();
  AddGameServices(engine);
  engine.Set(std::make_unique<AdService>(std::make_unique<ScriptedAdProvider>()));
}

class HeadlessGameEngine : public Engine {
 public:
  explicit HeadlessGameEngine(EngineOptions options = {}) : Engine(options) {
    AddHeadlessGameServices(*this);
  }
};

}  // namespace gh::test
