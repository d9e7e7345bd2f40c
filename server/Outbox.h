// Encodes server messages and hands them to the host: reliable to one client or to many
// (encoded once), and unreliable state batches.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/Messages.h"
#include "server/ClientSession.h"
#include "server/ServerHost.h"

namespace gh::server {

class Outbox {
 public:
  explicit Outbox(ServerHost& host) : host_(host) {}

  void Send(const ClientSession& to, const net::Message& message);
  // Every session of `to` except `except` (may be null).
  void SendToAll(std::span<ClientSession* const> to, const net::Message& message,
                 const ClientSession* except = nullptr);
  // Unreliable, on the state channel, to the listed clients.
  void SendStates(std::span<const ClientId> to, const net::StateBatch& batch);

  std::uint64_t MessagesSent() const { return messagesSent_; }

 private:
  ServerHost& host_;
  std::vector<std::uint8_t> scratch_;
  std::vector<ClientId> targets_;
  std::uint64_t messagesSent_ = 0;
};

}  // namespace gh::server
