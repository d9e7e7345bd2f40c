// An optional component that forwards the basic connection callbacks of the networking
// service to handlers set by whoever uses it, and writes every disconnection to the log.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/net/NetworkCallbacks.h"

namespace gh {

class NetworkCallbacksListener : public Component, public NetworkCallbacks {
  GH_COMPONENT(NetworkCallbacksListener)
 public:
  Slot<> onConnectedToMaster;
  Slot<> onJoinedLobby;
  Slot<net::DisconnectCause> onDisconnected;
  Slot<std::int16_t, const std::string&> onJoinRandomFailed;
  Slot<> onJoinedRoom;

  void OnEnable() override;
  void OnDisable() override;

  void OnConnectedToMaster() override { onConnectedToMaster(); }
  void OnJoinedLobby() override { onJoinedLobby(); }
  void OnDisconnected(net::DisconnectCause cause) override;
  void OnJoinRandomFailed(std::int16_t code, const std::string& message) override {
    onJoinRandomFailed(code, message);
  }
  void OnJoinedRoom() override { onJoinedRoom(); }

 private:
  bool listening_ = false;
};

}  // namespace gh
