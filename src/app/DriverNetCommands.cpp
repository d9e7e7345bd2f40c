// The driver's `net` command: the connection state, and the steps a test needs to bring
// driven game processes together on one server (connect, lobby, create, join, leave, wait).
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "app/AppOptions.h"
#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "multiplayer/EmbeddedServer.h"
#include "multiplayer/StoredRegion.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"

namespace gh {
namespace {

using json = nlohmann::json;

// Remembers what the driver is asked about: the lobby's rooms as a browser merging every
// update sees them, the last refused request and how the last connection ended. An engine
// service set after the networking service, so it is gone before the service is.
class DriverNetListener : public NetworkCallbacks {
 public:
  // Registers itself for callbacks and withdraws in the destructor, so the service never keeps a
  // pointer to a destroyed listener.
  explicit DriverNetListener(NetworkService& service) : service_(service) {
    service_.AddCallbackTarget(this);
  }
  ~DriverNetListener() override { service_.RemoveCallbackTarget(this); }

  // Updates are merged, not taken as the whole list: a removed room is erased, a known one
  // overwritten, and a room the update does not mention stays as it was.
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
    for (const RoomInfo& r : rooms) {
      if (r.RemovedFromList()) {
        rooms_.erase(r.name);
      } else {
        rooms_[r.name] = r;
      }
    }
  }
  // Starts the merge afresh, so rooms remembered from an earlier stay in a lobby cannot linger.
  void OnJoinedLobby() override { rooms_.clear(); }
  void OnCreateRoomFailed(std::int16_t code, const std::string& m) override {
    Failed("create", code, m);
  }
  void OnJoinRoomFailed(std::int16_t code, const std::string& m) override {
    Failed("join", code, m);
  }
  void OnJoinRandomFailed(std::int16_t code, const std::string& m) override {
    Failed("random", code, m);
  }
  void OnOperationRefused(net::Operation op, std::int16_t code, const std::string& m) override {
    Failed(std::string(net::OperationName(op)), code, m);
  }
  // The rooms go, but the cause stays through later connections until another disconnect replaces
  // it; a non-null lastDisconnect therefore does not mean the client is offline now.
  void OnDisconnected(net::DisconnectCause cause) override {
    rooms_.clear();
    disconnect_ = std::string(net::DisconnectCauseName(cause));
  }

  json Rooms() const {
    json out = json::array();
    for (const auto& [name, r] : rooms_) {
      out.push_back({{"name", name},
                     {"players", r.playerCount},
                     {"maxPlayers", r.maxPlayers},
                     {"open", r.isOpen}});
    }
    return out;
  }
  bool Lists(const std::string& room) const { return rooms_.contains(room); }
  json LastFailure() const { return failure_; }
  json LastDisconnect() const { return disconnect_ ? json(*disconnect_) : json(nullptr); }

 private:
  // Keeps the latest failure only, and no success clears it. A script should compare the operation
  // and code with the request it just made, since the entry may stem from an earlier one.
  void Failed(std::string kind, std::int16_t code, const std::string& message) {
    failure_ = {{"operation", std::move(kind)}, {"code", code}, {"message", message}};
  }

  NetworkService& service_;
  std::map<std::string, RoomInfo> rooms_;
  json failure_ = nullptr;
  std::optional<std::string> disconnect_;
};

json Players(const NetworkService& net) {
  json out = json::array();
  for (const Player* p : net.PlayerList()) {
    out.push_back({{"actor", p->actorNumber}, {"nickname", p->nickname}, {"local", p->isLocal}});
  }
  return out;
}

// The snapshot that both `state` and `wait` reply with. Values that do not apply at the moment,
// such as the room outside one or the port of a server that is not running, are JSON null, so the
// keys are the same in each reply.
json State(Engine& engine, const NetworkService& net, const DriverNetListener& listener) {
  const NetworkRoom* room = net.CurrentRoom();
  const EmbeddedServer* embedded = engine.Find<EmbeddedServer>();
  const NetworkSettings& s = net.Settings();
  return {{"state", ClientStateName(net.State())},
          {"region", net.CurrentRegion().empty() ? json(nullptr) : json(net.CurrentRegion())},
          {"storedRegion", StoredRegion::Get(engine)},
          {"server", s.serverHost + ":" + std::to_string(s.serverPort)},
          {"embeddedServerPort",
           embedded && embedded->IsRunning() ? json(embedded->Port()) : json(nullptr)},
          {"inLobby", net.InLobby()},
          {"inRoom", net.InRoom()},
          {"room", room ? json(room->Name()) : json(nullptr)},
          {"actor", net.LocalPlayer().actorNumber},
          {"nickname", net.NickName()},
          {"players", Players(net)},
          {"rooms", listener.Rooms()},
          {"lastFailure", listener.LastFailure()},
          {"lastDisconnect", listener.LastDisconnect()}};
}

// The condition of `net wait`: "room" may ask for at least `players` in it, "listed" for
// the lobby to list the room named `room`.
bool Reached(const NetworkService& net, const DriverNetListener& listener, const json& c) {
  // Fields are read again at each poll; a missing or unknown one throws on the first check, before
  // any frame has run.
  const std::string until = AutomationDriver::String(c, "until");
  if (until == "connected") return net.IsConnectedAndReady();
  if (until == "lobby") return net.InLobby();
  if (until == "disconnected") return net.State() == ClientState::Disconnected;
  if (until == "room") {
    // Without `players` being in the room is enough. The lower bound of 0 refuses negative counts,
    // which the cast to an unsigned size would turn into huge ones.
    const int players = c.contains("players") ? AutomationDriver::Int(c, "players", 0) : 0;
    return net.InRoom() && net.PlayerList().size() >= static_cast<std::size_t>(players);
  }
  if (until == "listed") return listener.Lists(AutomationDriver::String(c, "room"));
  throw DriverError("until must be connected, lobby, room, listed or disconnected");
}

// The room format of the game's room browser: ten players, listed, open, a map index.
net::RoomOptions GameRoom(const json& c) {
  // Only the capacity and the properties are set here; being listed and open comes from the
  // defaults of RoomOptions.
  net::RoomOptions o;
  o.maxPlayers = 10;
  const std::int32_t map = c.contains("mapIndex") ? AutomationDriver::Int(c, "mapIndex") : 3;
  o.customProperties = {{"mapIndex", net::Value(map)}, {"password", net::Value()}};
  o.lobbyProperties = {"mapIndex", "password"};
  return o;
}

// Tells only whether the request was started. Its outcome arrives in later frames through the
// callbacks, so a script follows up with `wait` or reads lastFailure from the state.
json Started(bool ok) {
  return {{"started", ok}};
}

}  // namespace

void RegisterNetCommands(AutomationDriver& driver) {
  Engine& engine = driver.GetEngine();
  NetworkService& net = engine.Require<NetworkService>();
  // The engine owns the listener; the handler below keeps references to it and to the service, so
  // both must live as long as the command can be called.
  DriverNetListener& listener = engine.Set(std::make_unique<DriverNetListener>(net));
  const double frameDt = driver.Options().frameDt;

  driver.Register("net", [&engine, &net, &listener, frameDt](const json& c) -> json {
    const std::string action = AutomationDriver::String(c, "action");
    if (action == "state") return State(engine, net, listener);
    if (action == "connect") {
      // As the session manager connects: the stored region unless one is given.
      net.SetFixedRegion(c.contains("region") ? AutomationDriver::String(c, "region")
                                              : StoredRegion::Get(engine));
      // Settings are applied before connecting, and an absent version or nickname leaves the
      // current one in place. A refused nickname stops the connection, but the region and version
      // set before it remain.
      if (c.contains("version")) net.SetGameVersion(AutomationDriver::String(c, "version"));
      if (c.contains("nickname") && !net.SetNickName(AutomationDriver::String(c, "nickname")))
        throw DriverError("the nickname is too long for the wire");
      return Started(net.ConnectUsingSettings());
    }
    if (action == "disconnect") {
      // Replies with no fields of its own; `wait` until disconnected shows when the connection has
      // ended.
      net.Disconnect();
      return json::object();
    }
    if (action == "lobby") return Started(net.JoinLobby());
    if (action == "create")
      return Started(net.CreateRoom(AutomationDriver::String(c, "room"), GameRoom(c)));
    if (action == "join") return Started(net.JoinRoom(AutomationDriver::String(c, "room")));
    if (action == "leave") return Started(net.LeaveRoom());
    if (action == "wait") {
      // Frames run while the other side answers in real time; bounded by wall time.
      const double timeout =
          c.contains("timeout") ? AutomationDriver::Number(c, "timeout", 0, 120) : 5.0;
      // Fractions of a second count: a timeout of 0.5 becomes 500 ms. The steady clock keeps the
      // deadline unaffected by changes to the system time.
      const auto deadline = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(static_cast<long>(timeout * 1000));
      long frames = 0;
      // Checked once before the loop, so a condition that already holds replies with 0 frames, and
      // a timeout of 0 tests it without running any.
      bool reached = Reached(net, listener, c);
      while (!reached && std::chrono::steady_clock::now() < deadline) {
        // Each frame advances the game by the fixed frameDt however long it really took, so game
        // time and the timeout can drift apart.
        engine.Frame(frameDt);
        ++frames;
        reached = Reached(net, listener, c);
        // Yields the processor briefly between polls, leaving time for the other processes to
        // answer; skipped once the condition holds.
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // Running out of time is not an error: the reply has reached false along with the state at
      // that point, so the caller must check that field.
      json reply = State(engine, net, listener);
      reply["reached"] = reached;
      reply["frames"] = frames;
      return reply;
    }
    throw DriverError(
        "net action must be state, connect, disconnect, lobby, create, join, "
        "leave or wait");
  });
}

}  // namespace gh
