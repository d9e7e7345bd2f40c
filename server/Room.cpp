/*
 * Relays everything the members of one room send each other. Join, leave, property, object and
 * event messages go out at once through the Outbox, while object states wait in a queue until
 * FlushStates packs them into batches. Add and Remove keep the member list, the actor numbers and
 * the master role in step, and the object table decides who may create, destroy or move a view.
 * Refusals come back as error codes, and the caller tells the client.
 */
#include "server/Room.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/Codec.h"

namespace gh::server {
namespace {

// A batch stays well inside one datagram (ENet's MTU is 1400 with its own headers).
constexpr std::size_t kBatchBudgetBytes = 1100;
// Actor numbers must leave room for view ids (actor * 1000 + index) in 32 bits.
constexpr std::int32_t kMaxActor = 2000000;

// Each expected key must be listed with an equal value. Listed keys that nobody asked for don't
// matter, so an empty expectation matches any room.
bool SameListedValues(const net::PropertyTable& expected, const net::PropertyTable& listed) {
  for (const auto& [key, value] : expected) {
    const net::Value* v = listed.Find(key);
    if (v == nullptr || !(*v == value)) return false;
  }
  return true;
}

}  // namespace

Room::Room(std::string name, std::string gameVersion, net::RoomOptions options,
           Clock::time_point now)
    : name_(std::move(name)),
      gameVersion_(std::move(gameVersion)),
      options_(std::move(options)),
      emptySince_(now) {}

net::RoomListEntry Room::ListEntry() const {
  net::RoomListEntry e;
  e.name = name_;
  e.maxPlayers = options_.maxPlayers;
  e.isOpen = options_.isOpen;
  const bool shown = options_.isVisible && options_.isOpen;
  // A count of 0 doubles as the sign for "not listed": JoinLobby skips such entries, and the
  // properties below are left out.
  e.playerCount = shown ? static_cast<std::uint8_t>(members_.size()) : 0;
  if (e.playerCount > 0)
    e.listedProperties = options_.customProperties.Subset(options_.lobbyProperties);
  return e;
}

bool Room::IsJoinable() const {
  // Actor numbers are not reused, so a long-lived room can run out of them. The highest one given
  // is 1999999, whose largest view id, 1999999999, still fits a signed 32-bit number.
  return options_.isOpen && members_.size() < options_.maxPlayers && nextActor_ < kMaxActor;
}

bool Room::MatchesRandom(const net::JoinRandomRoom& request, const std::string& gameVersion) const {
  // A room that stands empty until its time runs out is passed over here, though it can still be
  // joined by name.
  if (gameVersion != gameVersion_ || !options_.isVisible || !IsJoinable() || members_.empty()) {
    return false;
  }
  if (request.expectedMaxPlayers != 0 && request.expectedMaxPlayers != options_.maxPlayers) {
    return false;
  }
  // Only properties shown in the lobby are compared, so an expectation about any other key finds
  // no room.
  return SameListedValues(request.expectedProperties,
                          options_.customProperties.Subset(options_.lobbyProperties));
}

net::ErrorCode Room::CanJoin(const ClientSession& session) const {
  if (session.gameVersion != gameVersion_) return net::ErrorCode::GameVersionMismatch;
  if (!options_.isOpen || nextActor_ >= kMaxActor) return net::ErrorCode::RoomClosed;
  if (members_.size() >= options_.maxPlayers) return net::ErrorCode::RoomFull;
  return net::ErrorCode::Ok;
}

std::vector<net::PlayerRecord> Room::PlayerRecords() const {
  std::vector<net::PlayerRecord> players;
  players.reserve(members_.size());
  for (const ClientSession* s : members_) players.push_back({s->actor, s->nickname, s->properties});
  return players;
}

// Doesn't check for space or version; the caller must have done so. The session joins members_
// before PlayerRecords runs, so the newcomer finds itself in the list it receives.
void Room::Add(ClientSession& session, bool created, Outbox& out) {
  session.room = this;
  session.actor = nextActor_++;
  members_.push_back(&session);
  // 0 means there is no master, which holds for a new room and for one that has emptied; the next
  // to enter takes the role.
  if (masterActor_ == 0) masterActor_ = session.actor;

  out.Send(session,
           net::JoinedRoom{name_, session.actor, masterActor_, created, options_, PlayerRecords()});
  // Late joiners get every object that exists, in view order, right after the room.
  for (const auto& [viewId, object] : objects_) out.Send(session, net::Instantiated{object});
  out.SendToAll(members_, net::PlayerEntered{{session.actor, session.nickname, session.properties}},
                &session);
}

void Room::Remove(ClientSession& session, Clock::time_point now, Outbox& out) {
  const auto it = std::find(members_.begin(), members_.end(), &session);
  if (it == members_.end()) return;
  // Taken out first, so that none of the messages below reach the leaver. A session that isn't a
  // member has already returned without effect.
  members_.erase(it);
  const std::int32_t actor = session.actor;
  session.room = nullptr;
  session.actor = 0;

  std::erase_if(pendingStates_,
                [actor](const net::RelayedState& s) { return s.senderActor == actor; });
  // Without this cleanup the objects stay, and no one can destroy them later, because Destroy asks
  // for the owner's actor number and that number is not given out again.
  if (options_.cleanupOnLeave) {
    for (auto o = objects_.begin(); o != objects_.end();) {
      if (o->second.ownerActor == actor) {
        out.SendToAll(members_, net::Destroyed{o->first});
        o = objects_.erase(o);
      } else {
        ++o;
      }
    }
  }
  out.SendToAll(members_, net::PlayerLeft{actor});
  if (members_.empty()) {
    masterActor_ = 0;
    emptySince_ = now;
  } else if (masterActor_ == actor) {
    // Numbers only rise, so the lowest belongs to the member who has been here longest: when 2
    // leaves a room of 2, 5 and 7, the role goes to 5.
    const auto lowest = std::min_element(members_.begin(), members_.end(),
                                         [](auto* a, auto* b) { return a->actor < b->actor; });
    masterActor_ = (*lowest)->actor;
    out.SendToAll(members_, net::MasterClientChanged{masterActor_});
  }
}

void Room::BroadcastNickname(const ClientSession& session, Outbox& out) {
  out.SendToAll(members_, net::PlayerNickname{session.actor, session.nickname}, &session);
}

// Sends just the change and the replace flag, not the merged result, so each receiver has to apply
// it to its own copy.
void Room::BroadcastPlayerProperties(const ClientSession& session, const net::PropertyTable& props,
                                     bool replace, Outbox& out) {
  out.SendToAll(members_, net::PlayerProperties{session.actor, props, replace}, &session);
}

net::ErrorCode Room::SetProperties(const net::PropertyTable& changes, Outbox& out,
                                   bool& listedChanged) {
  // Merging into a copy leaves the room untouched when the result is too large.
  net::PropertyTable merged = options_.customProperties;
  merged.Merge(changes);
  if (!merged.FitsWireLimits()) return net::ErrorCode::LimitExceeded;
  listedChanged = false;
  for (const auto& [key, value] : changes) {
    const auto& listed = options_.lobbyProperties;
    // Naming a listed key is enough, even if its value stays the same.
    if (std::find(listed.begin(), listed.end(), key) != listed.end()) listedChanged = true;
  }
  options_.customProperties = std::move(merged);
  // Goes to the sender too, unlike player properties.
  out.SendToAll(members_, net::RoomProperties{changes});
  return net::ErrorCode::Ok;
}

std::size_t Room::ObjectsOwnedBy(std::int32_t actor) const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(),
                    [actor](const auto& o) { return o.second.ownerActor == actor; }));
}

net::ErrorCode Room::Instantiate(const ClientSession& session, const net::Instantiate& request,
                                 std::size_t maxObjectsPerPlayer, Outbox& out) {
  // A client may only create views inside its own range; anything else is a claim over
  // another client's objects.
  if (request.viewId / net::Limits::kViewsPerActor != session.actor ||
      request.viewId % net::Limits::kViewsPerActor == 0) {
    return net::ErrorCode::NotOwner;
  }
  if (objects_.contains(request.viewId)) return net::ErrorCode::InvalidOperation;
  if (request.templateName.empty()) return net::ErrorCode::InvalidName;
  if (ObjectsOwnedBy(session.actor) >= maxObjectsPerPlayer) return net::ErrorCode::LimitExceeded;

  net::ObjectRecord object{request.viewId,   session.actor,    request.templateName, request.group,
                           request.position, request.rotation, request.data};
  // Must come before the emplace below, which moves the record away. The creator hears nothing
  // when it succeeds.
  out.SendToAll(members_, net::Instantiated{object}, &session);
  objects_.emplace(request.viewId, std::move(object));
  return net::ErrorCode::Ok;
}

net::ErrorCode Room::Destroy(const ClientSession& session, std::int32_t viewId, Outbox& out) {
  const auto it = objects_.find(viewId);
  if (it == objects_.end()) return net::ErrorCode::InvalidOperation;
  if (it->second.ownerActor != session.actor) return net::ErrorCode::NotOwner;
  objects_.erase(it);
  out.SendToAll(members_, net::Destroyed{viewId}, &session);
  return net::ErrorCode::Ok;
}

net::ErrorCode Room::RaiseEvent(const ClientSession& session, const net::RaiseEvent& request,
                                Outbox& out) {
  // View 0 marks an event tied to no object. For other views the object has to exist, but it may
  // belong to another member.
  if (request.viewId != 0 && !objects_.contains(request.viewId)) {
    return net::ErrorCode::InvalidOperation;
  }
  const net::Event event{session.actor, request.code, request.viewId, request.data};
  switch (request.receivers) {
    case net::ReceiverGroup::Others:
      out.SendToAll(members_, event, &session);
      break;
    case net::ReceiverGroup::All:
      out.SendToAll(members_, event);
      break;
    case net::ReceiverGroup::MasterClient:
      for (const ClientSession* s : members_) {
        if (s->actor == masterActor_) out.Send(*s, event);
      }
      break;
  }
  return net::ErrorCode::Ok;
}

std::size_t Room::QueueStates(const ClientSession& session, net::SendState& states,
                              Clock::time_point now) {
  // Only the first state after a flush sets this time, and Server::Tick reads it to decide when
  // the room is due.
  if (pendingStates_.empty()) oldestPendingAt_ = now;
  std::size_t refused = 0;
  for (net::StateEntry& e : states.entries) {
    const auto it = objects_.find(e.viewId);
    if (it == objects_.end() || it->second.ownerActor != session.actor) {
      ++refused;
      continue;
    }
    pendingStates_.push_back({session.actor, e.viewId, std::move(e.payload)});
    // The group comes from the object as it was created, not from the state message.
    pendingGroups_.push_back(it->second.group);
  }
  return refused;
}

// The batch must not be empty. One with states of actor 4 alone skips actor 4; one with states of
// 4 and 7 goes to everybody, and both get their own states back.
void Room::SendBatch(const net::StateBatch& batch, Outbox& out) {
  // A member whose own states are all the batch holds has nothing to learn from it.
  const std::int32_t firstSender = batch.states.front().senderActor;
  const bool singleSender =
      std::all_of(batch.states.begin(), batch.states.end(),
                  [firstSender](const auto& s) { return s.senderActor == firstSender; });
  targets_.clear();
  for (const ClientSession* s : members_) {
    if (!(singleSender && s->actor == firstSender)) targets_.push_back(s->id);
  }
  out.SendStates(targets_, batch);
}

void Room::SendInBatches(std::vector<net::RelayedState>& states, std::uint32_t serverTimeMs,
                         const std::function<void(const net::StateBatch&)>& send) const {
  net::StateBatch batch;
  batch.serverTimeMs = serverTimeMs;
  std::size_t bytes = 0;
  for (net::RelayedState& s : states) {
    const std::size_t size = net::Codec::RelayedStateBytes(s);
    // With a budget of 1100, states of 600, 400 and 300 bytes go out as 600 + 400 and then 300.
    // The check for an empty batch lets a state above the budget travel alone instead of sending
    // an empty batch first.
    if (!batch.states.empty() && (bytes + size > kBatchBudgetBytes ||
                                  batch.states.size() >= net::Limits::kMaxStatesPerBatch)) {
      send(batch);
      batch.states.clear();
      bytes = 0;
    }
    bytes += size;
    batch.states.push_back(std::move(s));
  }
  if (!batch.states.empty()) send(batch);
}

std::size_t Room::FlushStates(std::uint32_t serverTimeMs, Outbox& out) {
  if (pendingStates_.empty()) return 0;
  std::size_t deliveries = 0;
  const bool allInGroupZero =
      std::all_of(pendingGroups_.begin(), pendingGroups_.end(), [](auto g) { return g == 0; });
  if (allInGroupZero) {
    // The usual case: every member hears everything, one batch for all.
    deliveries = pendingStates_.size() * (members_.size() - 1);
    SendInBatches(pendingStates_, serverTimeMs,
                  [&](const net::StateBatch& batch) { SendBatch(batch, out); });
  } else {
    // Each member gets only the others' states of the groups it hears.
    for (const ClientSession* member : members_) {
      // These are copies, because several members may hear the same state and SendInBatches moves
      // its input away.
      std::vector<net::RelayedState> heard;
      for (std::size_t i = 0; i < pendingStates_.size(); ++i)
        if (pendingStates_[i].senderActor != member->actor && member->Hears(pendingGroups_[i]))
          heard.push_back(pendingStates_[i]);
      deliveries += heard.size();
      const std::vector<ClientId> target = {member->id};
      SendInBatches(heard, serverTimeMs,
                    [&](const net::StateBatch& batch) { out.SendStates(target, batch); });
    }
  }
  pendingStates_.clear();
  pendingGroups_.clear();
  return deliveries;
}

}  // namespace gh::server
