// NetworkService, the receiving half: listeners, the frame hooks, the inbound queue (held
// while paused) and one handler per server message, picked by the message's type.
#include "platform/net/NetworkService.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/NetworkObjects.h"

namespace gh {
namespace {

// Ownership is settled here by comparing actors, so a record owned by actor 2 has isMine true only
// where the local actor is 2.
NetworkObjectRecord FromWire(const net::ObjectRecord& o, std::int32_t localActor) {
  return {o.viewId,   o.ownerActor, o.templateName, o.group,
          o.position, o.rotation,   o.data,         o.ownerActor == localActor};
}

}  // namespace

// ---------------------------------------------------------------- listeners and dispatch

void NetworkService::AddCallbackTarget(NetworkCallbacks* target) {
  // Null and duplicate targets are ignored, so a listener hears each notification once, in the
  // order of registration.
  if (target != nullptr &&
      std::find(listeners_.begin(), listeners_.end(), target) == listeners_.end()) {
    listeners_.push_back(target);
  }
}

void NetworkService::RemoveCallbackTarget(NetworkCallbacks* target) {
  std::erase(listeners_, target);
}

template <typename F>
void NetworkService::Notify(F&& call) {
  // A listener may add or remove listeners from inside its callback.
  const std::vector<NetworkCallbacks*> snapshot = listeners_;
  for (NetworkCallbacks* l : snapshot) {
    // A listener removed by an earlier callback of the same round is skipped without being
    // dereferenced; one added during the round first hears the next notification.
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
  }
}

void NetworkService::Service() {
  BeginFrame();
  EndFrame();
}

void NetworkService::BeginFrame() {
  Receive();
  DispatchQueue();
}

void NetworkService::EndFrame() {
  FlushStates();
  client_.Flush();
}

void NetworkService::Receive() {
  if (client_.IsActive()) {
    client_.Service([this](const net::NetClientEvent& e) { OnTransportEvent(e); });
  }
}

// While the queue is paused, only a local disconnect and the two login answers pass. DispatchQueue
// tests just the front item, so a held message also holds whatever is queued behind it, and
// arrival order is kept.
bool NetworkService::HeldWhilePaused(const Inbound& item) const {
  if (queueRunning_ || std::holds_alternative<LocalDisconnect>(item)) return false;
  const net::Message& m = std::get<net::Message>(item);
  return !std::holds_alternative<net::Welcome>(m) &&
         !std::holds_alternative<net::ConnectRefused>(m);
}

void NetworkService::DispatchQueue() {
  // Callbacks may pause the queue or reconnect, so the queue is re-read every step.
  while (!inbound_.empty() && !HeldWhilePaused(inbound_.front())) {
    // The item is moved out and popped before delivery, because a callback that changes inbound_
    // would otherwise invalidate the message being handled.
    Inbound item = std::move(inbound_.front());
    inbound_.pop_front();
    if (auto* local = std::get_if<LocalDisconnect>(&item)) {
      Deliver(*local);
    } else {
      Dispatch(std::get<net::Message>(item));
    }
  }
}

// Works from the objects and room flag stored in the item, not from the live members, which may
// have changed since it was queued. Listeners hear of destroyed objects first, then the room, then
// the connection.
void NetworkService::Deliver(const LocalDisconnect& item) {
  if (item.wasInRoom) {
    for (const NetworkObjectRecord& o : item.objects)
      Notify([&](auto& l) { l.OnNetworkDestroy(o); });
    Notify([](auto& l) { l.OnLeftRoom(); });
  }
  Notify([&](auto& l) { l.OnDisconnected(item.cause); });
}

void NetworkService::Dispatch(net::Message& message) {
  std::visit(
      [this](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        // The test is made at compile time, so message types that only a client sends need no
        // Handle overload; receiving one is counted and otherwise ignored.
        if constexpr (M::kInfo.direction == net::Direction::ToClient) {
          Handle(m);
        } else {
          ++malformed_;
          Log::Warning("net: the server sent a client message (", M::kInfo.name, "); ignored");
        }
      },
      message);
}

// ---------------------------------------------------------------- server message handlers

void NetworkService::Handle(const net::Welcome& m) {
  // Only a pending login can be completed, so a repeated or late Welcome changes nothing and
  // raises no callback.
  if (connection_ != Connection::Connecting) return;
  connection_ = Connection::Connected;
  currentRegion_ = m.region;
  Log::Info("net: connected to region ", m.region);
  Notify([](auto& l) { l.OnConnectedToMaster(); });
}

void NetworkService::Handle(const net::ConnectRefused& m) {
  refusal_ = m;
  Log::Warning("net: the server refused the connection: ", net::ErrorCodeName(m.code), " (",
               m.message, ")");
}

void NetworkService::Handle(const net::JoinedLobby&) {
  lobby_ = Phase::In;
  Notify([](auto& l) { l.OnJoinedLobby(); });
}

void NetworkService::Handle(const net::LeftLobby&) {
  lobby_ = Phase::None;
  Notify([](auto& l) { l.OnLeftLobby(); });
}

void NetworkService::Handle(const net::RoomList& m) {
  std::vector<RoomInfo> rooms;
  rooms.reserve(m.rooms.size());
  for (const net::RoomListEntry& e : m.rooms) {
    // Entries with 0 players are passed on as well, since RoomInfo::RemovedFromList relies on that
    // count.
    rooms.push_back({e.name, e.playerCount, e.maxPlayers, e.isOpen, e.listedProperties});
  }
  Notify([&](auto& l) { l.OnRoomListUpdate(rooms); });
}

void NetworkService::Handle(const net::JoinedRoom& m) {
  // The room, the emptied object table and both phases are in place before any callback, so
  // listeners can query the new room at once. A creator gets OnCreatedRoom and then OnJoinedRoom.
  currentRoom_.emplace(m);
  objects_.clear();
  nextViewIndex_ = 1;
  room_ = Phase::In;
  lobby_ = Phase::None;
  Log::Info("net: ", m.created ? "created and joined" : "joined", " room '", m.name, "' as actor ",
            m.localActor, " (", m.players.size(), " players)");
  if (m.created) Notify([](auto& l) { l.OnCreatedRoom(); });
  Notify([](auto& l) { l.OnJoinedRoom(); });
}

void NetworkService::Handle(const net::OperationFailed& m) {
  const auto code = static_cast<std::int16_t>(m.code);
  Log::Info("net: ", net::OperationName(m.operation), " failed: ", net::ErrorCodeName(m.code), " (",
            m.message, ")");
  switch (m.operation) {
    case net::Operation::CreateRoom:
      // Only a pending join is cancelled; a failure that arrives in any other phase leaves room_
      // alone. The phase changes before the callback, so listeners no longer see a join in
      // progress.
      if (room_ == Phase::Joining) room_ = Phase::None;
      Notify([&](auto& l) { l.OnCreateRoomFailed(code, m.message); });
      break;
    case net::Operation::JoinRoom:
    case net::Operation::JoinOrCreateRoom:
      if (room_ == Phase::Joining) room_ = Phase::None;
      Notify([&](auto& l) { l.OnJoinRoomFailed(code, m.message); });
      break;
    case net::Operation::JoinRandomRoom:
      if (room_ == Phase::Joining) room_ = Phase::None;
      Notify([&](auto& l) { l.OnJoinRandomFailed(code, m.message); });
      break;
    default:
      Notify([&](auto& l) { l.OnOperationRefused(m.operation, code, m.message); });
      break;
  }
}

// Empties all room state before the first callback, keeping the removed records in a local list so
// that each can still be reported. With notify false the room goes silently.
void NetworkService::DropRoom(bool notify) {
  std::vector<NetworkObjectRecord> gone;
  for (auto& [id, object] : objects_) gone.push_back(std::move(object));
  objects_.clear();
  currentRoom_.reset();
  // A join already under way outlives the old room, so its phase must not be reset here.
  if (room_ != Phase::Joining) room_ = Phase::None;
  if (!notify) return;
  for (const NetworkObjectRecord& o : gone) Notify([&](auto& l) { l.OnNetworkDestroy(o); });
  Notify([](auto& l) { l.OnLeftRoom(); });
}

void NetworkService::Handle(const net::LeftRoom&) {
  // With no room to drop, this only ends a pending leave, and listeners are not told.
  if (!currentRoom_) {
    if (room_ == Phase::Leaving) room_ = Phase::None;
    return;
  }
  Log::Info("net: left room '", currentRoom_->Name(), "'");
  DropRoom(true);
  // Back on the region's master connection, as after logging in.
  if (IsConnected() && lobby_ == Phase::None) Notify([](auto& l) { l.OnConnectedToMaster(); });
}

void NetworkService::Handle(const net::PlayerEntered& m) {
  if (!currentRoom_) return;
  const Player& p = currentRoom_->AddPlayer(m.player);
  Notify([&](auto& l) { l.OnPlayerEnteredRoom(p); });
}

void NetworkService::Handle(const net::PlayerLeft& m) {
  if (!currentRoom_) return;
  const Player* p = currentRoom_->FindPlayer(m.actorNumber);
  if (p == nullptr) return;
  // RemovePlayer ends the life of the entry p points to, so listeners get a copy, and by then the
  // room no longer lists the player.
  const Player copy = *p;
  currentRoom_->RemovePlayer(m.actorNumber);
  Notify([&](auto& l) { l.OnPlayerLeftRoom(copy); });
}

void NetworkService::Handle(const net::PlayerNickname& m) {
  Player* p = currentRoom_ ? currentRoom_->FindPlayer(m.actorNumber) : nullptr;
  if (p == nullptr) return;
  p->nickname = m.nickname;
  Notify([&](auto& l) { l.OnPlayerNicknameChanged(*p); });
}

void NetworkService::Handle(const net::PlayerProperties& m) {
  Player* p = currentRoom_ ? currentRoom_->FindPlayer(m.actorNumber) : nullptr;
  if (p == nullptr) return;
  // With {a:1, b:2} stored and {b:3} received, replacing leaves {b:3} while merging gives {a:1,
  // b:3}. Listeners are handed the received entries, not the resulting table.
  if (m.replace) {
    p->customProperties = m.properties;
  } else {
    p->customProperties.Merge(m.properties);
  }
  Notify([&](auto& l) { l.OnPlayerPropertiesUpdate(*p, m.properties); });
}

void NetworkService::Handle(const net::RoomProperties& m) {
  if (!currentRoom_) return;
  currentRoom_->MergeProperties(m.changes);
  Notify([&](auto& l) { l.OnRoomPropertiesUpdate(m.changes); });
}

void NetworkService::Handle(const net::MasterClientChanged& m) {
  if (!currentRoom_) return;
  currentRoom_->SetMaster(m.actorNumber);
  // The new master is recorded even if that actor is not in the player list; only the callback is
  // skipped.
  if (const Player* p = currentRoom_->FindPlayer(m.actorNumber)) {
    Notify([&](auto& l) { l.OnMasterClientSwitched(*p); });
  }
}

void NetworkService::Handle(const net::Instantiated& m) {
  if (!currentRoom_) return;
  const NetworkObjectRecord record = FromWire(m.object, currentRoom_->LocalActor());
  // A repeated view number overwrites the earlier record. Listeners get the local copy, so they
  // may change objects_ during the callback.
  objects_[record.viewId] = record;
  Notify([&](auto& l) { l.OnNetworkInstantiate(record); });
}

void NetworkService::Handle(const net::Destroyed& m) {
  const auto it = objects_.find(m.viewId);
  if (it == objects_.end()) return;
  // The record is taken out before listeners are told, so they find the view already gone, and a
  // second Destroyed for it is ignored.
  const NetworkObjectRecord record = std::move(it->second);
  objects_.erase(it);
  Notify([&](auto& l) { l.OnNetworkDestroy(record); });
}

void NetworkService::Handle(const net::InstantiateRefused& m) {
  Log::Warning("net: the server refused view ", m.viewId, ": ", net::ErrorCodeName(m.code));
  Notify([&](auto& l) {
    l.OnOperationRefused(net::Operation::Instantiate, static_cast<std::int16_t>(m.code), m.message);
  });
  // Reuses the normal destroy path to take back the refused object; if no such view is recorded,
  // only the refusal is reported.
  Handle(net::Destroyed{m.viewId});
}

void NetworkService::Handle(const net::Event& m) {
  if (!currentRoom_) return;
  const NetworkEvent event{m.senderActor, m.code, m.viewId, m.data};
  Notify([&](auto& l) { l.OnEvent(event); });
}

void NetworkService::Handle(const net::StateBatch& m) {
  if (!currentRoom_) return;
  const std::int32_t me = currentRoom_->LocalActor();
  for (const net::RelayedState& s : m.states) {
    if (s.senderActor == me) continue;  // batches are shared by the whole room
    // Looked up afresh for each state, since a callback may have removed objects. Only the
    // recorded owner may update a view: for one owned by actor 2, a state sent by actor 3 is
    // skipped.
    const auto it = objects_.find(s.viewId);
    if (it == objects_.end() || it->second.ownerActor != s.senderActor) continue;
    const NetworkState state{s.viewId, s.senderActor, m.serverTimeMs, s.payload};
    Notify([&](auto& l) { l.OnStateReceived(state); });
  }
}

}  // namespace gh
