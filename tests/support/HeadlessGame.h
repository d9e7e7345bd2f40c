// A test engine with every service the game registers, headless: stores in memory, a
// networking service that is not connected, the game's own services and scripted ads.
#pragma once

#include "content/GameServices.h"
#include "platform/ads/AdService.h"
#include "platform/ads/ScriptedAdProvider.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"
#include "support/DeviceStores.h"

namespace gh::test {

// What comes after the device's stores: the networking service, then the game's own.
inline void AddOfflineGameServices(Engine& engine) {
  engine.Add<NetworkService>();
  AddGameServices(engine);
  engine.Set(std::make_unique<AdService>(std::make_unique<ScriptedAdProvider>()));
}

inline void AddHeadlessGameServices(Engine& engine) {
  InstallStores(engine);
  AddOfflineGameServices(engine);
}

class HeadlessGameEngine : public Engine {
 public:
  explicit HeadlessGameEngine(EngineOptions options = {}) : Engine(options) {
    AddHeadlessGameServices(*this);
  }
};

}  // namespace gh::test
