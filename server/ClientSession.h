// What the server knows about one connected client: its login, nickname and properties,
// where it is (lobby, room) and its flood counters. Owned by the Server.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/net/PropertyTable.h"
#include "server/ServerHost.h"
#include "server/TokenBucket.h"

namespace gh::server {

class Region;
class Room;

struct ClientSession {
  enum class Stage {
    AwaitingHello,  // connected, not yet logged in
    Ready,          // logged in to a region
    Closing,        // being disconnected; its messages are ignored
  };

  ClientId id = 0;               // the host's slot; reused once the client is gone
  std::uint64_t connection = 0;  // never reused; the logs name clients by it
  std::string address;
  Stage stage = Stage::AwaitingHello;
  std::chrono::steady_clock::time_point connectedAt{};

  std::string gameVersion;
  std::string nickname;
  net::PropertyTable properties;  // carried into every room the client enters

  Region* region = nullptr;  // set at login
  bool inLobby = false;
  Room* room = nullptr;    // the room the client is in, if any
  std::int32_t actor = 0;  // actor number in `room`
  // Interest groups whose states this client hears; group 0 is always heard.
  std::bitset<256> interest;

  bool Hears(std::uint8_t group) const { return group == 0 || interest.test(group); }

  TokenBucket control;
  TokenBucket states;
  TokenBucket roomCreations;          // rooms it may create, refilled over time
  bool reportedStateRefusal = false;  // state refusals are logged once per client

  // A short label for log lines: "client 12 (Name)".
  std::string Label() const {
    return "client " + std::to_string(connection) + (nickname.empty() ? "" : " (" + nickname + ")");
  }
};

}  // namespace gh::server
