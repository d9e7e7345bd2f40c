/*
 * Turns the game's calls into messages for the server, and what the transport reports into a queue
 * of items for later delivery. The phases in connection_, lobby_ and room_ decide which calls are
 * accepted, and requests move them ahead before the server has answered. Requests are encoded and
 * sent reliably at once through SendReliable, while object states gather in outgoingStates_ until
 * FlushStates packs them into unreliable messages. However a connection ends, apart from
 * destruction of the service, EndConnection resets the shared state and leaves one closing item in
 * inbound_.
 */
#include "platform/net/NetworkService.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/Codec.h"
#include "platform/net/NetworkObjects.h"
#include "platform/net/Utf8.h"

namespace gh {
namespace {

constexpr std::string_view kDefaultRegion = "eu";
// While the queue is paused, state batches beyond this many are dropped (they are
// superseded by newer ones anyway); everything else is kept.
constexpr std::size_t kMaxHeldStateBatches = 256;

// Checks the upper limit in bytes, not characters: "é" takes two of them in UTF-8. There is no
// lower limit, so a caller that needs a non-empty name tests that itself.
bool NameFits(std::string_view name, const char* what) {
  if (name.size() <= net::Limits::kMaxNameBytes && net::IsValidUtf8(name)) return true;
  Log::Warning("net: ", what, " is longer than ", net::Limits::kMaxNameBytes,
               " bytes or not UTF-8; not sent");
  return false;
}

bool TableFits(const net::PropertyTable& table, const char* what) {
  if (table.FitsWireLimits()) return true;
  Log::Warning("net: ", what, " break the size limits (", table.Size(), " entries, ",
               table.BudgetBytes(), " bytes); not sent");
  return false;
}

// Checks the counts first, then each lobby key, and the custom property table last. An empty list
// of lobby keys passes.
bool OptionsFit(const net::RoomOptions& options) {
  if (options.maxPlayers > net::Limits::kMaxPlayersInRoom ||
      options.lobbyProperties.size() > net::Limits::kMaxLobbyProperties) {
    Log::Warning("net: room options out of range; not sent");
    return false;
  }
  for (const std::string& key : options.lobbyProperties) {
    if (key.empty() || key.size() > net::Limits::kMaxKeyBytes) return false;
  }
  return TableFits(options.customProperties, "room properties");
}

}  // namespace

NetworkService::NetworkService(NetworkSettings settings) : settings_(std::move(settings)) {
  localPlayer_.isLocal = true;
}

// Delegates to the bare constructor, then registers the spawner before any other listener can be
// added, so that scene objects exist by the time the game's own listeners hear of them.
NetworkService::NetworkService(Engine& engine, NetworkSettings settings)
    : NetworkService(std::move(settings)) {
  engine_ = &engine;
  spawner_ = std::make_unique<NetworkObjects>(engine);
  AddCallbackTarget(spawner_.get());
}

NetworkService::~NetworkService() {
  // IsActive also covers a connection still being set up. EndConnection is not used, since nothing
  // would deliver its item any more.
  if (client_.IsActive())
    client_.Disconnect(static_cast<std::uint32_t>(net::DisconnectCause::ClientRequest));
}

// ---------------------------------------------------------------- settings and state

bool NetworkService::SetNickName(std::string nickname) {
  // Tested before anything is stored, so a refused name leaves the old one in place.
  if (!NameFits(nickname, "nickname")) return false;
  localPlayer_.nickname = std::move(nickname);
  if (!IsConnected()) return true;
  SendReliable(net::SetNickname{localPlayer_.nickname});
  if (currentRoom_) {
    // The room holds its own copy of the local player, which LocalPlayer() returns while in a
    // room; it has to change along with localPlayer_.
    if (Player* me = currentRoom_->FindPlayer(currentRoom_->LocalActor())) {
      me->nickname = localPlayer_.nickname;
    }
  }
  return true;
}

bool NetworkService::IsConnectedAndReady() const {
  return IsConnected() && room_ != Phase::Joining && room_ != Phase::Leaving;
}

// Reports the most specific phase: connection first, then room, then lobby. A client whose lobby_
// is In while room_ is Joining therefore shows as JoiningRoom, not InLobby.
ClientState NetworkService::State() const {
  switch (connection_) {
    case Connection::Disconnected:
      return ClientState::Disconnected;
    case Connection::Connecting:
      return ClientState::Connecting;
    case Connection::Connected:
      break;
  }
  switch (room_) {
    case Phase::Joining:
      return ClientState::JoiningRoom;
    case Phase::In:
      return ClientState::InRoom;
    case Phase::Leaving:
      return ClientState::LeavingRoom;
    case Phase::None:
      break;
  }
  if (lobby_ == Phase::Joining) return ClientState::JoiningLobby;
  if (lobby_ == Phase::In) return ClientState::InLobby;
  return ClientState::ConnectedToMaster;
}

// ---------------------------------------------------------------- connection

bool NetworkService::ConnectUsingSettings() {
  return Connect();
}

bool NetworkService::ConnectToRegion(std::string region) {
  // Stored before the attempt, so the region stays set for later connections even if this one is
  // refused.
  fixedRegion_ = std::move(region);
  return Connect();
}

bool NetworkService::Connect() {
  if (connection_ != Connection::Disconnected) {
    Log::Warning("net: connect ignored, the client is ", ClientStateName(State()));
    return false;
  }
  // On failure connection_ stays Disconnected and nothing is queued, so the false result is the
  // only report the caller gets.
  if (!client_.Connect(settings_.serverHost, settings_.serverPort,
                       {.peerTimeoutMs = settings_.peerTimeoutMs})) {
    return false;
  }
  connection_ = Connection::Connecting;
  // A reason kept from an earlier connection must not explain the end of this one.
  refusal_.reset();
  Log::Info("net: connecting to ", settings_.serverHost, ":", settings_.serverPort, ", region ",
            fixedRegion_.empty() ? kDefaultRegion : std::string_view(fixedRegion_),
            ", game version ", gameVersion_);
  return true;
}

void NetworkService::Disconnect() {
  if (connection_ == Connection::Disconnected) return;
  client_.Disconnect(static_cast<std::uint32_t>(net::DisconnectCause::ClientRequest));
  // The transport raises no event for a disconnect asked for here, so the end has to be recorded
  // by hand.
  EndConnection(net::DisconnectCause::ClientRequest);
}

void NetworkService::SimulateConnectionLoss() {
  if (connection_ == Connection::Disconnected) return;
  client_.Abandon();
  // Recorded as a timeout, the same cause OnTransportEvent picks when an established connection
  // drops without a reason.
  EndConnection(net::DisconnectCause::Timeout);
}

// Gathers what the game must still hear into one item, then resets the state. The order matters:
// whether there was a room is read before currentRoom_ is reset, and the object records are moved
// out before objects_ is cleared. Settings, the fixed region and localPlayer_ are kept for the
// next connection.
void NetworkService::EndConnection(net::DisconnectCause cause) {
  LocalDisconnect item{cause, currentRoom_.has_value(), {}};
  for (auto& [id, object] : objects_) item.objects.push_back(std::move(object));
  objects_.clear();
  currentRoom_.reset();
  connection_ = Connection::Disconnected;
  lobby_ = Phase::None;
  room_ = Phase::None;
  currentRegion_.clear();
  outgoingStates_.clear();
  // What the old connection still held is moot; the game hears about the end first.
  inbound_.clear();
  inbound_.push_back(std::move(item));
}

void NetworkService::OnTransportEvent(const net::NetClientEvent& event) {
  switch (event.kind) {
    case net::NetClientEvent::Kind::Connected: {
      const std::string region = fixedRegion_.empty() ? std::string(kDefaultRegion) : fixedRegion_;
      // The transport is up but connection_ is still Connecting here, so the public calls that
      // need IsConnected() refuse; SendReliable works because it relies on the transport's own
      // flag. Nickname and properties set while offline reach the server in this message.
      SendReliable(
          net::Hello{gameVersion_, region, localPlayer_.nickname, localPlayer_.customProperties});
      break;
    }
    case net::NetClientEvent::Kind::Received: {
      net::DecodeResult decoded = net::Codec::Decode(event.data, "server");
      if (!decoded.Ok()) {
        // A message that does not decode is counted and skipped; the connection goes on.
        ++malformed_;
        break;
      }
      // The length tested is that of the whole queue, so other waiting messages count too: with
      // 250 events and 6 batches held, the next batch is dropped. Nothing is dropped here while
      // the queue runs.
      if (!queueRunning_ && std::holds_alternative<net::StateBatch>(*decoded.message) &&
          inbound_.size() >= kMaxHeldStateBatches) {
        break;
      }
      inbound_.push_back(std::move(*decoded.message));
      break;
    }
    case net::NetClientEvent::Kind::Disconnected: {
      net::DisconnectCause cause = net::DisconnectCauseFromWire(event.disconnectData);
      // Without a cause from the server, wasConnected tells a lost connection (Timeout) from one
      // that never came up (ConnectFailed).
      if (cause == net::DisconnectCause::None) {
        cause = event.wasConnected ? net::DisconnectCause::Timeout
                                   : net::DisconnectCause::ConnectFailed;
      }
      Log::Info("net: disconnected from the server: ", net::DisconnectCauseName(cause));
      EndConnection(cause);
      break;
    }
  }
}

// ---------------------------------------------------------------- lobby and rooms

bool NetworkService::JoinLobby() {
  if (!IsConnected()) return false;
  if (room_ == Phase::In) room_ = Phase::Leaving;  // the server leaves the room first
  lobby_ = Phase::Joining;
  return SendReliable(net::JoinLobby{});
}

bool NetworkService::LeaveLobby() {
  if (!InLobby()) return false;
  // lobby_ is not touched, so InLobby() still holds when this returns.
  return SendReliable(net::LeaveLobby{});
}

// Requires room_ to be None: a client that is joining, in or leaving a room is refused. This keeps
// at most one room request under way.
bool NetworkService::CanChangeRoom(const char* operation) const {
  if (IsConnected() && room_ == Phase::None) return true;
  Log::Warning("net: ", operation, " not possible while ", ClientStateName(State()));
  return false;
}

bool NetworkService::CreateRoom(std::string name, net::RoomOptions options) {
  if (!CanChangeRoom("CreateRoom") || !NameFits(name, "room name") || !OptionsFit(options)) {
    return false;
  }
  // Set before the answer arrives, so that CanChangeRoom turns down a second request meanwhile.
  room_ = Phase::Joining;
  return SendReliable(net::CreateRoom{std::move(name), std::move(options)});
}

bool NetworkService::JoinRoom(std::string name) {
  if (!CanChangeRoom("JoinRoom") || !NameFits(name, "room name")) return false;
  room_ = Phase::Joining;
  return SendReliable(net::JoinRoom{std::move(name)});
}

bool NetworkService::JoinRandomRoom(net::PropertyTable expectedProperties,
                                    std::uint8_t expectedMaxPlayers) {
  if (!CanChangeRoom("JoinRandomRoom") || !TableFits(expectedProperties, "expected properties") ||
      expectedMaxPlayers > net::Limits::kMaxPlayersInRoom) {
    return false;
  }
  room_ = Phase::Joining;
  // The expected table is moved into the message, which is why its limits are checked first.
  return SendReliable(net::JoinRandomRoom{std::move(expectedProperties), expectedMaxPlayers});
}

bool NetworkService::JoinOrCreateRoom(std::string name, net::RoomOptions options) {
  if (!CanChangeRoom("JoinOrCreateRoom") || !NameFits(name, "room name") || !OptionsFit(options)) {
    return false;
  }
  room_ = Phase::Joining;
  return SendReliable(net::JoinOrCreateRoom{std::move(name), std::move(options)});
}

bool NetworkService::LeaveRoom() {
  if (!InRoom()) return false;
  // From here InRoom() is false, so SendState, Instantiate and RaiseEvent refuse, although
  // CurrentRoom() still returns the room. States already queued are dropped, as they belong to the
  // room being left.
  room_ = Phase::Leaving;
  outgoingStates_.clear();
  return SendReliable(net::LeaveRoom{});
}

std::vector<const Player*> NetworkService::PlayerList() const {
  return currentRoom_ ? currentRoom_->Players() : std::vector<const Player*>{};
}

// Prefers the room's copy of the local player and falls back to localPlayer_. A reference to the
// room's copy dies with the room, so callers should not keep it.
const Player& NetworkService::LocalPlayer() const {
  if (currentRoom_) {
    if (const Player* me = currentRoom_->FindPlayer(currentRoom_->LocalActor())) return *me;
  }
  return localPlayer_;
}

bool NetworkService::SetRoomCustomProperties(const net::PropertyTable& changes) {
  if (!InRoom() || !TableFits(changes, "room properties")) return false;
  // Only sends the request; the local copy of the room's properties is not changed here.
  return SendReliable(net::SetRoomProperties{changes});
}

bool NetworkService::SetLocalPlayerProperties(net::PropertyTable properties) {
  if (!TableFits(properties, "player properties")) return false;
  localPlayer_.customProperties = std::move(properties);
  if (currentRoom_) {
    if (Player* me = currentRoom_->FindPlayer(currentRoom_->LocalActor())) {
      me->customProperties = localPlayer_.customProperties;
    }
  }
  // The flag true marks a full replacement; SetPlayerCustomProperties sends false with just the
  // changed entries.
  if (IsConnected()) SendReliable(net::SetPlayerProperties{localPlayer_.customProperties, true});
  return true;
}

bool NetworkService::SetPlayerCustomProperties(const net::PropertyTable& changes) {
  // Merges into a copy, so that a result over the limits leaves the stored table as it was. Both
  // tables are checked: the changes go over the wire, the merged one is kept and sent whole at the
  // next login.
  net::PropertyTable merged = localPlayer_.customProperties;
  merged.Merge(changes);
  if (!TableFits(changes, "player properties") || !TableFits(merged, "player properties")) {
    return false;
  }
  localPlayer_.customProperties = std::move(merged);
  if (currentRoom_) {
    if (Player* me = currentRoom_->FindPlayer(currentRoom_->LocalActor())) {
      me->customProperties.Merge(changes);
    }
  }
  if (IsConnected()) SendReliable(net::SetPlayerProperties{changes, false});
  return true;
}

// ---------------------------------------------------------------- objects, events, states

std::optional<NetworkObjectRecord> NetworkService::Instantiate(const InstantiateRequest& request) {
  if (!InRoom()) {
    Log::Warning("net: Instantiate of ", request.templateName, " outside a room");
    return std::nullopt;
  }
  if (request.templateName.empty() || !NameFits(request.templateName, "template name") ||
      !net::ValuesFitWireLimits(request.data)) {
    return std::nullopt;
  }
  const std::int32_t actor = currentRoom_->LocalActor();
  // View ids of this client are actor * 1000 + 1..999; take the next free one.
  for (int tries = 1; tries < net::Limits::kViewsPerActor; ++tries) {
    const std::int32_t index = nextViewIndex_;
    nextViewIndex_ = nextViewIndex_ % (net::Limits::kViewsPerActor - 1) + 1;
    const std::int32_t viewId = actor * net::Limits::kViewsPerActor + index;
    if (objects_.contains(viewId)) continue;
    NetworkObjectRecord record{viewId,
                               actor,
                               request.templateName,
                               request.group,
                               request.position,
                               request.rotation,
                               request.data,
                               true};
    objects_.emplace(viewId, record);
    SendReliable(net::Instantiate{viewId, request.templateName, request.group, request.position,
                                  request.rotation, request.data});
    return record;
  }
  Log::Warning("net: no free view id for ", request.templateName);
  return std::nullopt;
}

bool NetworkService::Destroy(std::int32_t viewId) {
  const auto it = objects_.find(viewId);
  // Only objects this client owns can be destroyed from here; an unknown id also returns false.
  if (!InRoom() || it == objects_.end() || !it->second.isMine) return false;
  objects_.erase(it);
  // Drops a state still waiting for this view, so none is sent after the object has gone.
  std::erase_if(outgoingStates_, [viewId](const net::StateEntry& e) { return e.viewId == viewId; });
  return SendReliable(net::Destroy{viewId});
}

Object* NetworkService::InstantiateObject(const InstantiateRequest& request) {
  if (!spawner_) {
    Log::Warning("net: InstantiateObject of ", request.templateName, " needs the engine's service");
    return nullptr;
  }
  // Checked before Instantiate, so a template that cannot be spawned costs no message and no view
  // id.
  if (!spawner_->CanSpawn(request.templateName)) return nullptr;
  const std::optional<NetworkObjectRecord> record = Instantiate(request);
  if (!record) return nullptr;
  Object* spawned = spawner_->Spawn(*record);
  if (spawned == nullptr) Destroy(record->viewId);  // take it back from the others
  return spawned;
}

Object* NetworkService::InstantiateObject(std::string templatePath, glm::vec3 position,
                                          glm::quat rotation, std::uint8_t group,
                                          std::vector<net::Value> data) {
  return InstantiateObject(
      InstantiateRequest{std::move(templatePath), position, rotation, group, std::move(data)});
}

NetworkView* NetworkService::FindView(std::int32_t viewId) const {
  return spawner_ ? spawner_->Find(viewId) : nullptr;
}

// The pointer refers into objects_ and holds until that object is erased or the connection ends.
const NetworkObjectRecord* NetworkService::FindObject(std::int32_t viewId) const {
  const auto it = objects_.find(viewId);
  return it == objects_.end() ? nullptr : &it->second;
}

// Lists the records in view id order, as pointers that follow the same lifetime as those from
// FindObject.
std::vector<const NetworkObjectRecord*> NetworkService::Objects() const {
  std::vector<const NetworkObjectRecord*> out;
  for (const auto& [id, object] : objects_) out.push_back(&object);
  return out;
}

bool NetworkService::RaiseEvent(std::uint8_t code, std::vector<net::Value> data,
                                net::ReceiverGroup receivers, std::int32_t viewId) {
  if (!InRoom() || !net::ValuesFitWireLimits(data)) return false;
  return SendReliable(net::RaiseEvent{code, receivers, viewId, std::move(data)});
}

bool NetworkService::SetInterestGroups(std::vector<std::uint8_t> remove,
                                       std::vector<std::uint8_t> add) {
  if (!IsConnected()) return false;
  return SendReliable(net::SetInterestGroups{std::move(remove), std::move(add)});
}

// Keeps at most one waiting entry per view: a second call before the flush overwrites the payload
// in place. True means queued, not sent.
bool NetworkService::SendState(std::int32_t viewId, std::span<const std::uint8_t> payload) {
  const auto it = objects_.find(viewId);
  if (!InRoom() || it == objects_.end() || !it->second.isMine ||
      payload.size() > net::Limits::kMaxStatePayloadBytes) {
    return false;
  }
  for (net::StateEntry& e : outgoingStates_) {
    if (e.viewId == viewId) {
      e.payload.assign(payload.begin(), payload.end());
      return true;
    }
  }
  outgoingStates_.push_back({viewId, {payload.begin(), payload.end()}});
  return true;
}

void NetworkService::FlushStates() {
  if (outgoingStates_.empty() || !InRoom()) return;
  // Splits the queue into messages of limited size. With a limit of 3, seven entries would go out
  // as 0 to 2, 3 to 5, and 6 alone; std::min keeps the last slice inside the vector.
  for (std::size_t start = 0; start < outgoingStates_.size();
       start += net::Limits::kMaxStatesPerMessage) {
    const std::size_t end =
        std::min(outgoingStates_.size(), start + net::Limits::kMaxStatesPerMessage);
    net::SendState message;
    // Moves the payloads out rather than copying them; the emptied entries are cleared after the
    // loop.
    message.entries.assign(
        std::make_move_iterator(outgoingStates_.begin() + static_cast<long>(start)),
        std::make_move_iterator(outgoingStates_.begin() + static_cast<long>(end)));
    scratch_.clear();
    net::Codec::EncodeInto(message, scratch_);
    // A failed send is not retried, since these messages are unreliable and a newer state replaces
    // an older one.
    client_.Send(scratch_, false);
  }
  outgoingStates_.clear();
}

// Encodes into scratch_, which FlushStates shares, so its storage is reused between messages. That
// works because the transport copies the bytes before Send returns. False means the transport is
// not connected or did not take the packet.
bool NetworkService::SendReliable(const net::Message& message) {
  scratch_.clear();
  net::Codec::EncodeInto(message, scratch_);
  return client_.Send(scratch_, true);
}

}  // namespace gh
