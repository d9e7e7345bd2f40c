// One room of a region: its members with their actor numbers, custom properties, the
// networked objects they created, and the states received since the last tick. The room
// checks every claim a member makes about objects; it never trusts a view id it did not give.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "server/ClientSession.h"
#include "server/Outbox.h"

namespace gh::server {

class Room {
 public:
  using Clock = std::chrono::steady_clock;

  Room(std::string name, std::string gameVersion, net::RoomOptions options, Clock::time_point now);

  // --- identity and listing ---
  const std::string& Name() const { return name_; }
  const std::string& GameVersion() const { return gameVersion_; }
  const net::RoomOptions& Options() const { return options_; }
  std::span<ClientSession* const> Members() const { return members_; }
  std::size_t PlayerCount() const { return members_.size(); }
  bool IsEmpty() const { return members_.empty(); }
  Clock::time_point EmptySince() const { return emptySince_; }
  std::int32_t MasterActor() const { return masterActor_; }
  // The lobby entry; a closed, hidden or empty room shows 0 players.
  net::RoomListEntry ListEntry() const;
  bool IsJoinable() const;
  // Whether join-random may pick this room for these expectations.
  bool MatchesRandom(const net::JoinRandomRoom& request, const std::string& gameVersion) const;
  // Why `session` may not join, or Ok.
  net::ErrorCode CanJoin(const ClientSession& session) const;

  // --- membership ---
  // Gives the session an actor number, sends it the room and every existing object, and
  // tells the other members.
  void Add(ClientSession& session, bool created, Outbox& out);
  // Removes the session's objects (when the room cleans up on leave), tells the others and
  // hands the master role on. Sends nothing to the leaver.
  void Remove(ClientSession& session, Clock::time_point now, Outbox& out);

  // --- member operations; each returns Ok or why it was refused ---
  void BroadcastNickname(const ClientSession& session, Outbox& out);
  void BroadcastPlayerProperties(const ClientSession& session, const net::PropertyTable& props,
                                 bool replace, Outbox& out);
  // `listedChanged` tells whether a key shown in the lobby changed.
  net::ErrorCode SetProperties(const net::PropertyTable& changes, Outbox& out, bool& listedChanged);
  net::ErrorCode Instantiate(const ClientSession& session, const net::Instantiate& request,
                             std::size_t maxObjectsPerPlayer, Outbox& out);
  net::ErrorCode Destroy(const ClientSession& session, std::int32_t viewId, Outbox& out);
  net::ErrorCode RaiseEvent(const ClientSession& session, const net::RaiseEvent& request,
                            Outbox& out);
  // Keeps the entries, received at `now`, for the next send; returns how many were refused
  // (not the sender's).
  std::size_t QueueStates(const ClientSession& session, net::SendState& states,
                          Clock::time_point now);
  // Sends the kept states to the members, one datagram each (more only when they overflow).
  // Returns the number of state deliveries.
  std::size_t FlushStates(std::uint32_t serverTimeMs, Outbox& out);

  std::size_t ObjectCount() const { return objects_.size(); }
  bool HasPendingStates() const { return !pendingStates_.empty(); }
  // When the oldest of the states kept for the next send came in (while any are kept).
  Clock::time_point OldestPendingAt() const { return oldestPendingAt_; }
  // The connection number of the client that created the room; the room counts against
  // that client's limit until it closes, whether the client stayed in it or not.
  std::uint64_t Creator() const { return creator_; }
  void SetCreator(std::uint64_t connection) { creator_ = connection; }

 private:
  std::vector<net::PlayerRecord> PlayerRecords() const;
  std::size_t ObjectsOwnedBy(std::int32_t actor) const;
  void SendBatch(const net::StateBatch& batch, Outbox& out);
  // Hands `states` (moved out) to `send` in batches within one datagram's budget.
  void SendInBatches(std::vector<net::RelayedState>& states, std::uint32_t serverTimeMs,
                     const std::function<void(const net::StateBatch&)>& send) const;

  std::string name_;
  std::string gameVersion_;
  net::RoomOptions options_;
  std::vector<ClientSession*> members_;  // borrowed; a session leaves before it is destroyed
  std::map<std::int32_t, net::ObjectRecord> objects_;  // by view id
  std::vector<net::RelayedState> pendingStates_;
  std::vector<std::uint8_t> pendingGroups_;  // the interest group of each pending state
  std::vector<ClientId> targets_;
  std::int32_t nextActor_ = 1;
  std::int32_t masterActor_ = 0;
  std::uint64_t creator_ = 0;
  Clock::time_point emptySince_;
  Clock::time_point oldestPendingAt_;
};

}  // namespace gh::server
