/*
 * Registers itself with the networking service while enabled and hands its callbacks to the slots;
 * listening_ pairs one registration with one removal.
 */
#include "multiplayer/NetworkCallbacksListener.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"

namespace gh {

void NetworkCallbacksListener::OnEnable() {
  if (listening_) return;
  GetEngine().Require<NetworkService>().AddCallbackTarget(this);
  listening_ = true;
}

void NetworkCallbacksListener::OnDisable() {
  if (!listening_) return;
  // Tested for null, so disabling also completes when the engine holds no service.
  if (NetworkService* service = GetEngine().Find<NetworkService>()) {
    service->RemoveCallbackTarget(this);
  }
  listening_ = false;
}

void NetworkCallbacksListener::OnDisconnected(net::DisconnectCause cause) {
  Log::Warning("Disconnected from the server, reason: ", net::DisconnectCauseName(cause));
  onDisconnected(cause);
}

}  // namespace gh
