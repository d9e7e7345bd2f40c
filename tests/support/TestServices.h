// Engine services for a test's engine, registered up front as the app registers its own.
// AddServices<Input, TweenService>(engine) adds each type in order (made from the engine
// when its constructor takes one); EngineWith<...> is an engine that does so when made, for
// a fixture's member. A service a test forgets stops the test with the service's name.
#pragma once

#include "platform/core/Engine.h"

namespace gh::test {

template <typename... Services>
void AddServices(Engine& engine) {
  (engine.Add<Services>(), ...);
}

template <typename... Services>
class EngineWith : public Engine {
 public:
  explicit EngineWith(EngineOptions options = {}) : Engine(options) {
    AddServices<Services...>(*this);
  }
};

}  // namespace gh::test
