// One region of the service: its lobby (the clients browsing rooms) and its rooms. Room
// list changes are collected and pushed to the lobby once per tick; a room that is gone or
// closed is pushed as an entry with 0 players so that clients merging updates drop it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Messages.h"
#include "server/ClientSession.h"
#include "server/Outbox.h"
#include "server/Room.h"

namespace gh::server {

class Region {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Region(std::string code) : code_(std::move(code)) {}

  const std::string& Code() const { return code_; }

  // --- lobby ---
  // Sends JoinedLobby and the full list of the session's game version.
  void JoinLobby(ClientSession& session, Outbox& out);
  void LeaveLobby(ClientSession& session);
  std::size_t LobbySize() const { return lobby_.size(); }

  // --- rooms ---
  Room* Find(std::string_view name);
  Room& Create(std::string name, std::string gameVersion, net::RoomOptions options,
               Clock::time_point now);
  Room* FindRandom(const ClientSession& session, const net::JoinRandomRoom& request);
  // The room's lobby entry changed; it goes out with the next tick.
  void MarkChanged(const Room& room);
  // Removes the room at once when it is empty and keeps no time to live.
  void RemoveIfDone(Room& room, Clock::time_point now);
  std::size_t RoomCount() const { return rooms_.size(); }
  // Rooms of this region that the connection created and that are not closed yet.
  std::size_t RoomsCreatedBy(std::uint64_t connection) const;
  std::map<std::string, std::unique_ptr<Room>, std::less<>>& Rooms() { return rooms_; }

  // Drops empty rooms whose time to live ran out and pushes the collected list changes.
  void Tick(Clock::time_point now, Outbox& out);

 private:
  void PushChanges(Outbox& out);
  void SendList(const std::vector<ClientSession*>& to, std::vector<net::RoomListEntry> entries,
                Outbox& out);

  std::string code_;
  std::map<std::string, std::unique_ptr<Room>, std::less<>> rooms_;
  std::vector<ClientSession*> lobby_;  // borrowed; sessions leave before they are destroyed
  // Changed rooms since the last push: name -> (game version, last known max players).
  std::map<std::string, std::pair<std::string, std::uint8_t>> changed_;
};

}  // namespace gh::server
