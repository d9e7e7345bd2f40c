/*
 * Runs the whole service from one loop: Poll waits for traffic, lets the host pass events to the
 * handlers, and then runs the tick slots that are due. A received message passes the flood,
 * version and decoding checks before Dispatch picks its Handle overload, which works on the
 * session, its region and its room and answers through the Outbox. Sessions and regions have no
 * lock, because only the polling thread touches them while the server runs; Stats can read its
 * counters from elsewhere. Rooms and lobbies hold plain session pointers, so sessions have to be
 * taken out of both before they are erased.
 */
#include "server/Server.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/net/Codec.h"
#include "platform/net/NameRules.h"
#include "platform/net/Regions.h"

namespace gh::server {

using net::DisconnectCause;
using net::ErrorCode;
using net::Operation;

namespace {

// Each tick is cut into slots. At each slot the rooms whose oldest kept state would wait
// past one tick by the next slot send what they kept: every state waits at most a tick, as
// on a fixed beat, but a room's next send waits a tick from the first state that comes in
// after it, so each datagram carries more states (a sixth fewer datagrams in full rooms),
// and the rooms' sends spread over the tick by themselves.
constexpr std::uint32_t kTickSlots = 10;

// Text with no control characters (the log would show them escaped; other players' screens
// and log readers should not have to).
bool IsPlainText(std::string_view text) {
  // Compares the text with its escaped form; they are equal only if nothing needed escaping.
  return Log::Printable(text) == text;
}

}  // namespace

Server::Server() : outbox_(host_) {}

Server::~Server() {
  // Joins the background thread, since destroying a std::thread that is still joinable ends the
  // process.
  Stop();
}

// ---------------------------------------------------------------- lifecycle

bool Server::Start(const ServerOptions& options) {
  // A second call while the server is open succeeds but ignores the new options; Stop has to come
  // first.
  if (host_.IsOpen()) return true;
  options_ = options;
  options_.maxPlayersPerRoom = std::clamp<std::uint8_t>(
      options_.maxPlayersPerRoom, 1, static_cast<std::uint8_t>(net::Limits::kMaxPlayersInRoom));
  // A rate of 0 would break the divisions by tickRateHz here and in the wait times of Run and
  // StartInBackground.
  options_.tickRateHz = std::max<std::uint16_t>(options_.tickRateHz, 1);
  if (!host_.Open({.bind = options_.bind,
                   .port = options_.port,
                   .maxClients = options_.maxClients,
                   .peerTimeoutMs = options_.peerTimeoutMs,
                   .maxPacketBytes = net::Limits::kMaxMessageBytes,
                   .hosts = options_.hosts})) {
    return false;
  }
  regions_.clear();
  // All regions are made here and stay until Stop, so the Region pointer a session gets at login
  // holds for as long as the session lives.
  for (std::string_view code : net::kRegionCodes) {
    regions_.emplace(std::string(code), std::make_unique<Region>(std::string(code)));
  }
  stats_.statesReceived = 0;
  stats_.stateDeliveries = 0;
  stats_.refusals = 0;
  stats_.kicks = 0;
  stats_.ticks = 0;
  startTime_ = Clock::now();
  // This is the length of one slot, not of a whole tick: at 20 Hz a tick lasts 50 ms and
  // tickInterval_ is 5 ms.
  tickInterval_ = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / options_.tickRateHz / kTickSlots));
  slot_ = 0;
  nextTick_ = startTime_ + tickInterval_;
  lastDrain_ = startTime_;
  port_ = host_.Port();
  Log::Info("server: listening on ", options_.bind, ":", host_.Port(), " (", regions_.size(),
            " regions, tick ", options_.tickRateHz, " Hz, max ", options_.maxRooms, " rooms)");
  return true;
}

bool Server::StartInBackground(const ServerOptions& options) {
  if (thread_.joinable()) return true;
  if (!Start(options)) return false;
  // Cleared before the thread starts; otherwise, after an earlier Stop, the new loop would end at
  // once.
  stopThread_ = false;
  const auto waitMs = static_cast<std::uint32_t>(1000 / options_.tickRateHz + 1);
  thread_ = std::thread([this, waitMs] {
    while (!stopThread_.load()) Poll(waitMs);
  });
  return true;
}

void Server::Run(const std::atomic<bool>& stop) {
  // Slightly more than one tick, 51 ms at 20 Hz. Poll shortens it to the next slot anyway, so the
  // stop flag is looked at often.
  const auto waitMs = static_cast<std::uint32_t>(1000 / options_.tickRateHz + 1);
  while (!stop.load() && host_.IsOpen()) Poll(waitMs);
}

void Server::Stop() {
  // The thread has to end before anything is torn down, because Poll uses the sessions and regions
  // without a lock. For the same reason Stop can't be called from that thread, which cannot join
  // itself.
  if (thread_.joinable()) {
    stopThread_ = true;
    thread_.join();
  }
  if (!host_.IsOpen()) return;
  Log::Info("server: stopping, ", sessions_.size(), " clients disconnected");
  host_.Close(static_cast<std::uint32_t>(DisconnectCause::ServerShutdown));
  // Nobody is left to tell, so the members don't leave one by one. The pointers are just dropped,
  // and the sessions go before the regions they point into.
  for (auto& [id, s] : sessions_) {
    s->room = nullptr;
    s->inLobby = false;
  }
  sessions_.clear();
  regions_.clear();
  port_ = 0;
  stats_.clients = 0;
  stats_.rooms = 0;
}

ServerStats Server::Stats() const {
  // Each counter is loaded separately, so the numbers may come from slightly different moments
  // while the server runs.
  return {stats_.clients.load(),         stats_.rooms.load(),     stats_.statesReceived.load(),
          stats_.stateDeliveries.load(), stats_.refusals.load(),  stats_.kicks.load(),
          stats_.ticks.load(),           stats_.bytesSent.load(), stats_.datagramsSent.load()};
}

// With a wait of 0 this neither waits nor lets datagrams gather: it reads what is there, runs the
// slots that are due and returns.
void Server::Poll(std::uint32_t maxWaitMs) {
  if (!host_.IsOpen()) return;
  Clock::time_point now = Clock::now();
  if (maxWaitMs > 0 && now < nextTick_) {
    const double untilTickMs = std::chrono::duration<double, std::milli>(nextTick_ - now).count();
    host_.WaitReadable(
        static_cast<std::uint32_t>(std::min<double>(maxWaitMs, std::ceil(untilTickMs))));
    // Let a few more datagrams gather, so one read of the socket serves many of them; never
    // past the next tick slot, which reads the socket anyway.
    now = Clock::now();
    const auto window = std::chrono::milliseconds(options_.pollIntervalMs);
    // If the last read was at 100 ms, the window is 4 ms and the next slot is due at 103 ms, the
    // thread sleeps until 103 and not 104.
    const Clock::time_point until = std::min(lastDrain_ + window, nextTick_);
    if (now < until) std::this_thread::sleep_until(until);
  }
  // The handlers run inside this call, on this thread, so they see lastDrain_ as the previous read
  // left it. The SendState handler relies on that, and the update has to stay below.
  host_.Service([this](const HostEvent& ev) {
    switch (ev.kind) {
      case HostEvent::Kind::Connected:
        OnConnected(ev.client);
        break;
      case HostEvent::Kind::Received:
        OnReceived(ev.client, ev.data);
        break;
      case HostEvent::Kind::Disconnected:
        OnDisconnected(ev.client, ev.timedOut);
        break;
    }
  });
  // Replies queued by the handlers go out with the next read (a few ms) or the tick.
  lastDrain_ = Clock::now();
  if (lastDrain_ < nextTick_) return;
  // Every slot that came due since the last poll runs now: under load a poll can take longer
  // than a slot, and running one slot per poll would stretch each room's tick by as much.
  // More than a whole tick behind, the missed slots are skipped (their rooms wait a tick).
  for (std::uint32_t n = 0; n < kTickSlots && lastDrain_ >= nextTick_; ++n) {
    Tick(lastDrain_, slot_);
    slot_ = (slot_ + 1) % kTickSlots;
    nextTick_ += tickInterval_;
  }
  host_.Flush();
  // Still behind after a whole tick's worth of slots, the schedule starts afresh from now instead
  // of chasing the backlog.
  if (nextTick_ <= lastDrain_) nextTick_ = lastDrain_ + tickInterval_;
}

// ---------------------------------------------------------------- host events

void Server::OnConnected(ClientId id) {
  auto session = std::make_unique<ClientSession>();
  const Clock::time_point now = Clock::now();
  session->id = id;
  // The host gives a slot to a new client once the old one has gone, so logs and room ownership go
  // by this number, which only counts up.
  session->connection = nextConnection_++;
  session->address = host_.AddressOf(id);
  session->connectedAt = now;
  session->control = TokenBucket(options_.controlRate, options_.controlBurst, now);
  session->states = TokenBucket(options_.stateRate, options_.stateBurst, now);
  session->roomCreations = TokenBucket(options_.roomCreateRate, options_.roomCreateBurst, now);
  Log::Debug("server: connection from ", session->address, " as client ", session->connection,
             " (slot ", id, ")");
  sessions_[id] = std::move(session);
  stats_.clients = sessions_.size();
}

// The checks run from cheap to costly. Every message pays a token, even one that turns out to be
// malformed, and the protocol version is compared before decoding so that a mismatch gets its own
// answer.
void Server::OnReceived(ClientId id, std::span<const std::uint8_t> bytes) {
  const auto it = sessions_.find(id);
  if (it == sessions_.end() || it->second->stage == ClientSession::Stage::Closing) return;
  ClientSession& s = *it->second;

  // Reads the message id straight from the header, since the bucket has to be chosen before
  // decoding. Anything shorter than a header counts as a control message.
  const bool isState = bytes.size() >= net::kHeaderBytes && bytes[3] == net::SendState::kInfo.id;
  TokenBucket& bucket = isState ? s.states : s.control;
  if (!bucket.Take(Clock::now())) {
    Kick(s, DisconnectCause::Flooding, isState ? "too many state messages" : "too many messages");
    return;
  }
  if (bytes.size() >= net::kHeaderBytes && bytes[0] == net::kMagic0 && bytes[1] == net::kMagic1 &&
      bytes[2] != net::kProtocolVersion) {
    RefuseLogin(s, ErrorCode::ProtocolMismatch, DisconnectCause::ProtocolMismatch,
                "client speaks protocol " + std::to_string(bytes[2]) + ", server " +
                    std::to_string(net::kProtocolVersion));
    return;
  }
  net::DecodeResult decoded = net::Codec::Decode(bytes, s.Label());
  if (!decoded.Ok()) {
    Kick(s, DisconnectCause::MalformedData, "malformed message");
    return;
  }
  Dispatch(s, *decoded.message);
}

void Server::OnDisconnected(ClientId id, bool timedOut) {
  const auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  ClientSession& s = *it->second;
  if (s.stage != ClientSession::Stage::Closing) {
    // The other members are told, but not this client, whose connection is gone. Both calls have
    // to come before the erase, because the room and the lobby still point to the session.
    LeaveRoomOf(s, false);
    if (s.inLobby) s.region->LeaveLobby(s);
    Log::Info("server: ", s.Label(), " ", timedOut ? "timed out" : "disconnected");
  }
  sessions_.erase(it);
  stats_.clients = sessions_.size();
}

void Server::Dispatch(ClientSession& s, net::Message& message) {
  const bool loggedIn = s.stage == ClientSession::Stage::Ready;
  // The two sides are equal in exactly the wrong cases: a Hello after login, or anything else
  // before it. The handlers can therefore count on s.region being set, except the one for Hello,
  // which sets it.
  if (loggedIn == std::holds_alternative<net::Hello>(message)) {
    Kick(s, DisconnectCause::MalformedData, loggedIn ? "second Hello" : "message before Hello");
    return;
  }
  std::visit(
      [&](auto& m) {
        using M = std::decay_t<decltype(m)>;
        // Decided at compile time, because messages meant for clients need no Handle overload. A
        // new message to the server does not compile until it has one.
        if constexpr (M::kInfo.direction == net::Direction::ToServer) {
          Handle(s, m);
        } else {
          Kick(s, DisconnectCause::MalformedData, "unexpected " + std::string(M::kInfo.name));
        }
      },
      message);
}

// ---------------------------------------------------------------- login and lobby

void Server::Handle(ClientSession& s, net::Hello& m) {
  // The session's fields are filled in only after every check has passed. An empty
  // requiredGameVersion lets all versions in.
  if (!options_.requiredGameVersion.empty() && m.gameVersion != options_.requiredGameVersion) {
    RefuseLogin(s, ErrorCode::GameVersionMismatch, DisconnectCause::GameVersionMismatch,
                "game version " + m.gameVersion + " does not match the server's " +
                    options_.requiredGameVersion);
    return;
  }
  // Names and versions go into log lines and other players' screens: no control characters.
  if (!IsPlainText(m.nickname) || !IsPlainText(m.gameVersion)) {
    RefuseLogin(s, ErrorCode::InvalidName, DisconnectCause::MalformedData,
                "the nickname or game version holds control characters");
    return;
  }
  const auto region = regions_.find(m.region);
  if (region == regions_.end()) {
    RefuseLogin(s, ErrorCode::UnknownRegion, DisconnectCause::UnknownRegion,
                "unknown region '" + m.region + "'");
    return;
  }
  s.stage = ClientSession::Stage::Ready;
  s.gameVersion = std::move(m.gameVersion);
  // Only control characters have been ruled out so far; the length is checked when the client
  // wants to enter a room.
  s.nickname = std::move(m.nickname);
  s.properties = std::move(m.playerProperties);
  s.region = region->second.get();
  outbox_.Send(s, net::Welcome{s.region->Code(), options_.tickRateHz});
  Log::Info("server: ", s.Label(), " connected from ", s.address, " to region ", s.region->Code(),
            ", game version ", s.gameVersion);
}

void Server::Handle(ClientSession& s, const net::JoinLobby&) {
  // Keeps a session from being in a room and the lobby at once; Enter does the same the other way
  // round. A client coming from a room hears LeftRoom before JoinedLobby.
  LeaveRoomOf(s, true);
  s.region->JoinLobby(s, outbox_);
}

void Server::Handle(ClientSession& s, const net::LeaveLobby&) {
  // A client that is not in the lobby gets no answer, whereas LeaveRoom outside a room is still
  // confirmed.
  if (!s.inLobby) return;
  s.region->LeaveLobby(s);
  outbox_.Send(s, net::LeftLobby{});
}

// ---------------------------------------------------------------- rooms

bool Server::ReadyForRoom(ClientSession& s, Operation op) {
  // Each handler that leads into a room calls this first. When it returns false the refusal has
  // already been sent, so the caller just returns.
  if (s.room != nullptr) {
    Refuse(s, op, ErrorCode::NotAllowedNow, "already in room '" + s.room->Name() + "'");
    return false;
  }
  // In a room everyone sees the name over the car: only names the browser allows.
  if (!net::NameRules::NicknameFits(s.nickname)) {
    Refuse(s, op, ErrorCode::InvalidName, "a player's name has 3 to 14 characters");
    return false;
  }
  return true;
}

void Server::Handle(ClientSession& s, net::CreateRoom& m) {
  if (!ReadyForRoom(s, Operation::CreateRoom)) return;
  CreateAndEnter(s, std::move(m.name), std::move(m.options), Operation::CreateRoom);
}

// Shared by CreateRoom and JoinOrCreateRoom; op only makes a refusal name the request the client
// really sent.
void Server::CreateAndEnter(ClientSession& s, std::string name, net::RoomOptions options,
                            Operation op) {
  // The browser lists only rooms it could make itself, so no client may make others.
  if (!net::NameRules::RoomNameFits(name)) {
    Refuse(s, op, ErrorCode::InvalidName, "a room's name has 5 to 20 characters");
    return;
  }
  if (!IsPlainText(name)) {
    Refuse(s, op, ErrorCode::InvalidName, "a room name holds no control characters");
    return;
  }
  // 0 asks for the server's maximum. With a maximum of 8, a request for 10 is refused, while a
  // time to live that is too long is quietly cut below.
  if (options.maxPlayers == 0) options.maxPlayers = options_.maxPlayersPerRoom;
  if (options.maxPlayers > options_.maxPlayersPerRoom) {
    Refuse(s, op, ErrorCode::InvalidOperation,
           "rooms hold at most " + std::to_string(options_.maxPlayersPerRoom) + " players");
    return;
  }
  options.emptyRoomTtlMs = std::min(options.emptyRoomTtlMs, options_.maxEmptyRoomTtlMs);
  // This spends a creation token, which is not given back if the server turns out to be full or
  // the name taken.
  if (!MayCreateRoom(s, op)) return;
  if (TotalRooms() >= options_.maxRooms) {
    Refuse(s, op, ErrorCode::ServerFull, "the server holds its maximum of rooms");
    return;
  }
  if (s.region->Find(name) != nullptr) {
    Refuse(s, op, ErrorCode::RoomNameTaken, "room '" + name + "' already exists");
    return;
  }
  // The name is copied, not moved, because the log line below still needs it.
  Room& room = s.region->Create(name, s.gameVersion, std::move(options), Clock::now());
  room.SetCreator(s.connection);
  stats_.rooms = TotalRooms();
  Log::Info("server: ", s.Label(), " created room '", name, "' in ", s.region->Code());
  Enter(s, room, true, op);
}

bool Server::MayCreateRoom(ClientSession& s, Operation op) {
  // One client must not fill the server: its open rooms are capped, and so is the rate at
  // which it makes them (a room made and left at once closes at once, but costs a token).
  if (s.region->RoomsCreatedBy(s.connection) >= options_.maxRoomsPerClient) {
    Refuse(s, op, ErrorCode::LimitExceeded,
           "a client keeps at most " + std::to_string(options_.maxRoomsPerClient) +
               " rooms open (empty ones close when their time runs out)");
    return false;
  }
  if (!s.roomCreations.Take(Clock::now())) {
    Refuse(s, op, ErrorCode::LimitExceeded, "rooms are created too fast; wait a moment");
    return false;
  }
  return true;
}

// Enters without asking: the caller must have checked the session and, for an existing room,
// CanJoin or a random match. The lobby is left without a LeftLobby message.
void Server::Enter(ClientSession& s, Room& room, bool created, Operation op) {
  if (s.inLobby) s.region->LeaveLobby(s);
  room.Add(s, created, outbox_);
  s.region->MarkChanged(room);
  Log::Info("server: ", s.Label(), " joined room '", room.Name(), "' as actor ", s.actor, " (",
            room.PlayerCount(), "/", static_cast<int>(room.Options().maxPlayers), ")");
}

void Server::Handle(ClientSession& s, const net::JoinRoom& m) {
  if (!ReadyForRoom(s, Operation::JoinRoom)) return;
  Room* room = s.region->Find(m.name);
  if (room == nullptr) {
    Refuse(s, Operation::JoinRoom, ErrorCode::RoomMissing, "no room named '" + m.name + "'");
    return;
  }
  if (const ErrorCode code = room->CanJoin(s); code != ErrorCode::Ok) {
    Refuse(s, Operation::JoinRoom, code, "cannot join room '" + m.name + "'");
    return;
  }
  Enter(s, *room, false, Operation::JoinRoom);
}

void Server::Handle(ClientSession& s, const net::JoinRandomRoom& m) {
  if (!ReadyForRoom(s, Operation::JoinRandomRoom)) return;
  Room* room = s.region->FindRandom(s, m);
  if (room == nullptr) {
    Refuse(s, Operation::JoinRandomRoom, ErrorCode::NoMatchFound, "no open room matches");
    return;
  }
  Enter(s, *room, false, Operation::JoinRandomRoom);
}

void Server::Handle(ClientSession& s, net::JoinOrCreateRoom& m) {
  if (!ReadyForRoom(s, Operation::JoinOrCreateRoom)) return;
  Room* room = s.region->Find(m.name);
  // The options matter only when the room has to be created; if it exists, it keeps its own and
  // they are ignored.
  if (room == nullptr) {
    CreateAndEnter(s, std::move(m.name), std::move(m.options), Operation::JoinOrCreateRoom);
    return;
  }
  if (const ErrorCode code = room->CanJoin(s); code != ErrorCode::Ok) {
    Refuse(s, Operation::JoinOrCreateRoom, code, "cannot join room '" + m.name + "'");
    return;
  }
  Enter(s, *room, false, Operation::JoinOrCreateRoom);
}

void Server::Handle(ClientSession& s, const net::LeaveRoom&) {
  if (s.room == nullptr) {
    outbox_.Send(s, net::LeftRoom{});  // the client's view was stale; settle it
    return;
  }
  LeaveRoomOf(s, true);
}

// The steps depend on each other. The actor number is saved because Remove sets it to 0, the room
// is marked and logged while it surely exists, and after RemoveIfDone the pointer must not be used
// again. With `tell` false the client itself gets no message.
void Server::LeaveRoomOf(ClientSession& s, bool tell) {
  Room* room = s.room;
  if (room == nullptr) return;
  const Clock::time_point now = Clock::now();
  const std::int32_t actor = s.actor;
  room->Remove(s, now, outbox_);
  s.region->MarkChanged(*room);
  Log::Info("server: ", s.Label(), " (actor ", actor, ") left room '", room->Name(), "' (",
            room->PlayerCount(), " left)");
  if (tell) outbox_.Send(s, net::LeftRoom{});
  s.region->RemoveIfDone(*room, now);  // may destroy the room
  stats_.rooms = TotalRooms();
}

// ---------------------------------------------------------------- players and properties

void Server::Handle(ClientSession& s, net::SetNickname& m) {
  if (!IsPlainText(m.nickname)) {
    Refuse(s, Operation::SetNickname, ErrorCode::InvalidName,
           "a nickname holds no control characters");
    return;
  }
  // Outside a room a name of any length is accepted here, because ReadyForRoom checks it before
  // the client can enter one.
  if (s.room != nullptr && !net::NameRules::NicknameFits(m.nickname)) {
    Refuse(s, Operation::SetNickname, ErrorCode::InvalidName,
           "a player's name has 3 to 14 characters");
    return;
  }
  s.nickname = std::move(m.nickname);
  if (s.room != nullptr) s.room->BroadcastNickname(s, outbox_);
}

void Server::Handle(ClientSession& s, net::SetPlayerProperties& m) {
  // The new table is built on the side, so a change that makes it too large leaves the old
  // properties in place.
  net::PropertyTable next = m.replace ? m.properties : s.properties;
  if (!m.replace) next.Merge(m.properties);
  if (!next.FitsWireLimits()) {
    Refuse(s, Operation::SetPlayerProperties, ErrorCode::LimitExceeded,
           "player properties too large");
    return;
  }
  s.properties = std::move(next);
  if (s.room != nullptr) s.room->BroadcastPlayerProperties(s, m.properties, m.replace, outbox_);
}

void Server::Handle(ClientSession& s, const net::SetRoomProperties& m) {
  if (s.room == nullptr) {
    Refuse(s, Operation::SetRoomProperties, ErrorCode::NotAllowedNow, "not in a room");
    return;
  }
  bool listedChanged = false;
  if (const ErrorCode code = s.room->SetProperties(m.changes, outbox_, listedChanged);
      code != ErrorCode::Ok) {
    Refuse(s, Operation::SetRoomProperties, code, "room properties too large");
    return;
  }
  // The lobby is bothered only when a key it shows was named in the change.
  if (listedChanged) s.region->MarkChanged(*s.room);
}

// ---------------------------------------------------------------- objects, events, states

void Server::Handle(ClientSession& s, const net::Instantiate& m) {
  const ErrorCode code = s.room == nullptr
                             ? ErrorCode::NotAllowedNow
                             : s.room->Instantiate(s, m, options_.maxObjectsPerPlayer, outbox_);
  if (code == ErrorCode::Ok) return;
  // Doesn't go through Refuse, because the answer has to carry the view id so that the client can
  // tell which object was turned down.
  ++stats_.refusals;
  Log::Warning("server: refused ", s.Label(), " creating view ", m.viewId, ": ",
               net::ErrorCodeName(code));
  outbox_.Send(s, net::InstantiateRefused{m.viewId, code, std::string(net::ErrorCodeName(code))});
}

void Server::Handle(ClientSession& s, const net::Destroy& m) {
  const ErrorCode code =
      s.room == nullptr ? ErrorCode::NotAllowedNow : s.room->Destroy(s, m.viewId, outbox_);
  if (code != ErrorCode::Ok) {
    Refuse(s, Operation::Destroy, code, "cannot destroy view " + std::to_string(m.viewId));
  }
}

void Server::Handle(ClientSession& s, const net::RaiseEvent& m) {
  const ErrorCode code =
      s.room == nullptr ? ErrorCode::NotAllowedNow : s.room->RaiseEvent(s, m, outbox_);
  if (code != ErrorCode::Ok) Refuse(s, Operation::RaiseEvent, code, "event not relayed");
}

void Server::Handle(ClientSession& s, net::SendState& m) {
  // Not counted as a refusal and not answered.
  if (s.room == nullptr) return;  // states still in flight after leaving a room
  stats_.statesReceived += m.entries.size();
  // The datagram came in after the last read of the socket: a tick from then is the most
  // any of its states may wait, counting the time it sat in the socket.
  const std::size_t refused = s.room->QueueStates(s, m, lastDrain_);
  if (refused == 0) return;
  stats_.refusals += refused;
  if (!s.reportedStateRefusal) {
    // States come in many times a second, so only the first refusal is logged; the counter still
    // includes every one.
    s.reportedStateRefusal = true;
    Log::Warning("server: refused states from ", s.Label(),
                 " for views it does not own (further ones are dropped silently)");
  }
}

void Server::Handle(ClientSession& s, const net::SetInterestGroups& m) {
  // Removing comes first, so a group named in both lists ends up heard. Clearing group 0 has no
  // effect, as Hears ignores its bit.
  for (const std::uint8_t g : m.remove) s.interest.reset(g);
  for (const std::uint8_t g : m.add) s.interest.set(g);
}

// ---------------------------------------------------------------- refusals

void Server::Refuse(ClientSession& s, Operation op, ErrorCode code, std::string_view why) {
  // Counts, logs and answers the refusal, and leaves the connection open.
  ++stats_.refusals;
  Log::Info("server: refused ", net::OperationName(op), " of ", s.Label(), ": ",
            net::ErrorCodeName(code), " (", why, ")");
  outbox_.Send(s, net::OperationFailed{op, code, std::string(why)});
}

void Server::RefuseLogin(ClientSession& s, ErrorCode code, DisconnectCause cause,
                         std::string message) {
  ++stats_.refusals;
  Log::Info("server: refused login of client ", s.connection, " from ", s.address, ": ", message);
  outbox_.Send(s, net::ConnectRefused{code, std::move(message)});
  s.stage = ClientSession::Stage::Closing;
  host_.Disconnect(s.id, static_cast<std::uint32_t>(cause));
}

void Server::Kick(ClientSession& s, DisconnectCause cause, std::string_view why) {
  ++stats_.kicks;
  Log::Warning("server: dropped ", s.Label(), " from ", s.address, ": ", why);
  // The session leaves its room and the lobby here but stays in sessions_ until the host reports
  // the disconnect. Kick itself erases nothing from that map, which is why Tick can call it while
  // looping over the sessions.
  LeaveRoomOf(s, false);
  if (s.inLobby) s.region->LeaveLobby(s);
  s.stage = ClientSession::Stage::Closing;
  host_.Disconnect(s.id, static_cast<std::uint32_t>(cause));
}

// ---------------------------------------------------------------- tick

void Server::Tick(Clock::time_point now, std::uint32_t slot) {
  const std::uint32_t serverTime = ServerTimeMs(now);
  // Kept until the next slot, these would wait longer than a tick.
  const Clock::time_point keptSince = now + tickInterval_ - tickInterval_ * kTickSlots;
  std::uint64_t deliveries = 0;
  for (auto& [code, region] : regions_) {
    for (auto& [name, room] : region->Rooms()) {
      if (room->HasPendingStates() && room->OldestPendingAt() < keptSince) {
        deliveries += room->FlushStates(serverTime, outbox_);
      }
    }
  }
  stats_.stateDeliveries += deliveries;
  // Slot 0 comes round once in ten, so the rest runs at the full tick rate.
  if (slot != 0) return;

  // Once per full tick: room lists, rooms whose time ran out, logins that never came.
  ++stats_.ticks;
  stats_.bytesSent = host_.BytesSent();
  stats_.datagramsSent = host_.PacketsSent();
  // Drops expired rooms, so they are counted afterwards.
  for (auto& [code, region] : regions_) region->Tick(now, outbox_);
  stats_.rooms = TotalRooms();

  const auto loginTimeout = std::chrono::milliseconds(options_.loginTimeoutMs);
  for (auto& [id, s] : sessions_) {
    // Kick moves the session to Closing, so it won't be caught here again on the next tick.
    if (s->stage == ClientSession::Stage::AwaitingHello && now - s->connectedAt > loginTimeout) {
      Kick(*s, DisconnectCause::LoginTimeout, "no Hello in time");
    }
  }
}

std::size_t Server::TotalRooms() const {
  std::size_t n = 0;
  for (const auto& [code, region] : regions_) n += region->RoomCount();
  return n;
}

std::uint32_t Server::ServerTimeMs(Clock::time_point now) const {
  // Counts from Start and wraps to 0 after 4294967296 ms, about 49.7 days.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now - startTime_).count());
}

}  // namespace gh::server
