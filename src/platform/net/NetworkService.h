// The game's networking service: connect to a region's server with a game version, browse
// the lobby, create and join rooms, share nickname and player properties, create networked
// objects, raise events and send states. Calls return at once; results arrive as callbacks
// during Service(), on the main thread. As an engine service (engine.Require<NetworkService>())
// it is pumped at the start of every frame, sends at its end, and spawns networked objects
// into the active scene with a NetworkView each.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/net/Messages.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkRoom.h"
#include "platform/net/NetworkTypes.h"

namespace gh {

class Engine;
class NetworkObjects;
class NetworkView;
class Object;

class NetworkService : public EngineService {
 public:
  // A bare client (no scene objects): the caller pumps Service().
  explicit NetworkService(NetworkSettings settings = {});
  // The engine's client: pumped by the frame, networked objects spawn in the active scene.
  explicit NetworkService(Engine& engine, NetworkSettings settings = {});
  ~NetworkService();
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;

  // --- settings (used by the next connection) ---
  void SetSettings(NetworkSettings settings) { settings_ = std::move(settings); }
  const NetworkSettings& Settings() const { return settings_; }
  void SetGameVersion(std::string version) { gameVersion_ = std::move(version); }
  const std::string& GameVersion() const { return gameVersion_; }
  // The region to connect to; empty means "eu".
  void SetFixedRegion(std::string region) { fixedRegion_ = std::move(region); }
  const std::string& FixedRegion() const { return fixedRegion_; }
  // The region of the live connection (empty when disconnected).
  const std::string& CurrentRegion() const { return currentRegion_; }
  // Sent at login and, when connected, to the server (and the room) at once. False (and
  // unchanged) when longer than the wire allows or not UTF-8.
  bool SetNickName(std::string nickname);
  const std::string& NickName() const { return localPlayer_.nickname; }

  // --- connection ---
  // Connects to the configured server in the fixed region; OnConnectedToMaster or
  // OnDisconnected follows. False when already connected or connecting.
  bool ConnectUsingSettings();
  bool ConnectToRegion(std::string region);
  // Ends the connection at once; OnLeftRoom (if in a room) and OnDisconnected follow.
  void Disconnect();
  bool IsConnected() const { return connection_ == Connection::Connected; }
  // Logged in, and not between rooms.
  bool IsConnectedAndReady() const;
  bool InLobby() const { return IsConnected() && lobby_ == Phase::In; }
  bool InRoom() const { return IsConnected() && room_ == Phase::In; }
  ClientState State() const;

  // --- lobby ---
  // Leaves the current room if any, then enters the region's lobby.
  bool JoinLobby();
  bool LeaveLobby();

  // --- rooms (false when the call is not possible now or its arguments break the wire's
  //     limits; the server's refusals come back as the matching ...Failed callback) ---
  bool CreateRoom(std::string name, net::RoomOptions options = {});
  bool JoinRoom(std::string name);
  bool JoinRandomRoom(net::PropertyTable expectedProperties = {},
                      std::uint8_t expectedMaxPlayers = 0);
  bool JoinOrCreateRoom(std::string name, net::RoomOptions options = {});
  bool LeaveRoom();
  // The room this client is in (also while leaving it), or null.
  const NetworkRoom* CurrentRoom() const { return currentRoom_ ? &*currentRoom_ : nullptr; }
  std::vector<const Player*> PlayerList() const;
  const Player& LocalPlayer() const;
  bool SetRoomCustomProperties(const net::PropertyTable& changes);

  // --- the local player's custom properties (kept across rooms and connections) ---
  // Replaces the whole table. False (and unchanged) when the table breaks the wire limits.
  bool SetLocalPlayerProperties(net::PropertyTable properties);
  // Adds or overwrites the given entries; false (and unchanged) when the result is too big.
  bool SetPlayerCustomProperties(const net::PropertyTable& changes);

  // --- incoming message queue: while paused, server messages wait (in order) ---
  bool IsMessageQueueRunning() const { return queueRunning_; }
  void SetMessageQueueRunning(bool running) { queueRunning_ = running; }

  // --- networked objects, events and states ---
  // Creates an object owned by this client on every client of the room. Returns the
  // record at once (the caller spawns its own copy); empty when not in a room or out of
  // view ids. Should the server refuse it, OnNetworkDestroy follows.
  std::optional<NetworkObjectRecord> Instantiate(const InstantiateRequest& request);
  // Destroys one of this client's objects everywhere (no callback here).
  bool Destroy(std::int32_t viewId);
  const NetworkObjectRecord* FindObject(std::int32_t viewId) const;
  // Creates an own object everywhere and spawns the local copy in the active scene at once
  // (from the resource `templatePath`, bearing the template's name, with a NetworkView that
  // is mine). Null, with nothing sent, when not in a room, without an engine or a scene,
  // or when the template does not load.
  Object* InstantiateObject(const InstantiateRequest& request);
  Object* InstantiateObject(std::string templatePath, glm::vec3 position, glm::quat rotation,
                            std::uint8_t group = 0, std::vector<net::Value> data = {});
  // The spawned copy of a networked object (null when none is alive).
  NetworkView* FindView(std::int32_t viewId) const;
  std::vector<const NetworkObjectRecord*> Objects() const;
  bool RaiseEvent(std::uint8_t code, std::vector<net::Value> data,
                  net::ReceiverGroup receivers = net::ReceiverGroup::Others,
                  std::int32_t viewId = 0);
  // The interest groups whose states reach this client (group 0 always does): `remove`
  // first, then `add`. The server filters; kept across rooms for this connection.
  bool SetInterestGroups(std::vector<std::uint8_t> remove, std::vector<std::uint8_t> add);
  // Queues this frame's state of an own object (newest wins); sent unreliably at the end
  // of Service().
  bool SendState(std::int32_t viewId, std::span<const std::uint8_t> payload);

  // --- listeners (not owned; remove before destroying them) ---
  void AddCallbackTarget(NetworkCallbacks* target);
  void RemoveCallbackTarget(NetworkCallbacks* target);

  // --- per frame ---
  // Receives, delivers callbacks, sends queued states.
  void Service();
  // Engine hooks: receive and deliver before any component runs; send after the frame.
  void BeginFrame() override;
  void EndFrame() override;
  // Drops the connection without telling the server, as a client that vanished would.
  void SimulateConnectionLoss();
  // The transport's socket, for a caller that waits on many clients at once (-1: none).
  int SocketHandle() const { return client_.SocketHandle(); }

  // Counters for diagnostics.
  std::uint64_t MalformedMessages() const { return malformed_; }
  std::size_t HeldMessages() const { return inbound_.size(); }

 private:
  enum class Connection { Disconnected, Connecting, Connected };
  enum class Phase { None, Joining, In, Leaving };

  // A connection that ended: what the game still has to hear about it.
  struct LocalDisconnect {
    net::DisconnectCause cause = net::DisconnectCause::None;
    bool wasInRoom = false;
    std::vector<NetworkObjectRecord> objects;
  };
  using Inbound = std::variant<net::Message, LocalDisconnect>;

  bool Connect();
  void OnTransportEvent(const net::NetClientEvent& event);
  void EndConnection(net::DisconnectCause cause);
  bool SendReliable(const net::Message& message);
  void Receive();
  void FlushStates();
  void DispatchQueue();
  bool HeldWhilePaused(const Inbound& item) const;
  void Dispatch(net::Message& message);
  void Deliver(const LocalDisconnect& item);
  void DropRoom(bool notify);
  bool CanChangeRoom(const char* operation) const;
  template <typename F>
  void Notify(F&& call);

  // --- one handler per server message (Dispatch finds it by the message type) ---
  void Handle(const net::Welcome& m);
  void Handle(const net::ConnectRefused& m);
  void Handle(const net::JoinedLobby&);
  void Handle(const net::LeftLobby&);
  void Handle(const net::RoomList& m);
  void Handle(const net::JoinedRoom& m);
  void Handle(const net::OperationFailed& m);
  void Handle(const net::LeftRoom&);
  void Handle(const net::PlayerEntered& m);
  void Handle(const net::PlayerLeft& m);
  void Handle(const net::PlayerNickname& m);
  void Handle(const net::PlayerProperties& m);
  void Handle(const net::RoomProperties& m);
  void Handle(const net::MasterClientChanged& m);
  void Handle(const net::Instantiated& m);
  void Handle(const net::Destroyed& m);
  void Handle(const net::InstantiateRefused& m);
  void Handle(const net::Event& m);
  void Handle(const net::StateBatch& m);

  NetworkSettings settings_;
  Engine* engine_ = nullptr;
  std::unique_ptr<NetworkObjects> spawner_;  // listens first; null without an engine
  std::string gameVersion_ = "1";
  std::string fixedRegion_;
  std::string currentRegion_;
  Player localPlayer_;  // isLocal set by the constructor

  net::NetClient client_;
  Connection connection_ = Connection::Disconnected;
  Phase lobby_ = Phase::None;
  Phase room_ = Phase::None;
  std::optional<NetworkRoom> currentRoom_;
  std::map<std::int32_t, NetworkObjectRecord> objects_;  // by view id
  std::int32_t nextViewIndex_ = 1;
  std::optional<net::ConnectRefused> refusal_;  // why the server is closing the connection

  std::deque<Inbound> inbound_;
  bool queueRunning_ = true;
  std::vector<net::StateEntry> outgoingStates_;
  std::vector<std::uint8_t> scratch_;
  std::vector<NetworkCallbacks*> listeners_;
  std::uint64_t malformed_ = 0;
};

}  // namespace gh
