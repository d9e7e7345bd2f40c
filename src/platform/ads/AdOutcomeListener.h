// One registration with the advertising service's outcome events, as a component holds it
// while it waits for an advertisement it started. Stop is safe when the service has gone
// with the engine before the component.
#pragma once

#include <functional>

#include "platform/core/Event.h"

namespace gh {

class AdService;
class Engine;

class AdOutcomeListener {
 public:
  // No-op while already listening: a second start must not grant one outcome twice.
  void Start(AdService& ads, std::function<void()> onCompleted,
             std::function<void()> onSkipped = {});
  void Stop(const Engine& engine);
  bool Listening() const { return ads_ != nullptr; }

 private:
  AdService* ads_ = nullptr;
  ListenerId completed_ = 0, skipped_ = 0;
};

}  // namespace gh
