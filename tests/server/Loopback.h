// In-process loopback rig: a server on an ephemeral port and any number of clients (the
// real service, or raw ones that speak the wire directly), all pumped from the test's
// thread until a condition holds or a deadline passes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Codec.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetworkService.h"
#include "server/Server.h"
#include "support/Pump.h"

namespace gh::testing {

using net::DisconnectCause;
using net::ErrorCode;
using net::PropertyTable;
using net::ReceiverGroup;
using net::RoomOptions;
using net::Value;

// Records every callback of one client.
struct Recorder : NetworkCallbacks {
  // A refused operation, whichever callback reported it.
  struct Failure {
    // Either "create", "join" or "random", or the operation's name when it came through
    // OnOperationRefused. HasFailure compares this text exactly.
    std::string kind;
    std::int16_t code = 0;
    std::string message;
  };

  int connectedToMaster = 0;
  int joinedLobby = 0;
  int createdRoom = 0;
  int joinedRoom = 0;
  int leftRoom = 0;
  // Empty until the first disconnect, then the latest cause. A reconnect does not clear it, so a
  // test waiting for a second disconnect must reset it first.
  std::optional<DisconnectCause> disconnected;
  // One element per update, unmerged and in order of arrival.
  std::vector<std::vector<RoomInfo>> roomLists;
  std::vector<Failure> failures;
  std::vector<Player> entered;
  std::vector<Player> left;
  std::vector<std::pair<Player, PropertyTable>> propertyUpdates;
  std::vector<PropertyTable> roomPropertyUpdates;
  std::vector<Player> masters;
  std::vector<NetworkObjectRecord> instantiated;
  std::vector<NetworkObjectRecord> destroyed;
  std::vector<NetworkEvent> events;
  // Holds its own copy of the payload bytes, so the record does not depend on the callback's
  // argument.
  struct State {
    std::int32_t viewId;
    std::int32_t sender;
    std::vector<std::uint8_t> payload;
  };
  std::vector<State> states;
  std::function<void()> whenJoinedRoom;  // runs inside OnJoinedRoom

  void OnConnectedToMaster() override { ++connectedToMaster; }
  void OnDisconnected(DisconnectCause cause) override { disconnected = cause; }
  void OnJoinedLobby() override { ++joinedLobby; }
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override { roomLists.push_back(rooms); }
  void OnCreatedRoom() override { ++createdRoom; }
  void OnCreateRoomFailed(std::int16_t code, const std::string& m) override {
    failures.push_back({"create", code, m});
  }
  void OnJoinedRoom() override {
    // Counted before the hook runs, so code in the hook already sees this join.
    ++joinedRoom;
    if (whenJoinedRoom) whenJoinedRoom();
  }
  void OnJoinRoomFailed(std::int16_t code, const std::string& m) override {
    failures.push_back({"join", code, m});
  }
  void OnJoinRandomFailed(std::int16_t code, const std::string& m) override {
    failures.push_back({"random", code, m});
  }
  void OnOperationRefused(net::Operation op, std::int16_t code, const std::string& m) override {
    failures.push_back({std::string(net::OperationName(op)), code, m});
  }
  void OnLeftRoom() override { ++leftRoom; }
  void OnPlayerEnteredRoom(const Player& p) override { entered.push_back(p); }
  void OnPlayerLeftRoom(const Player& p) override { left.push_back(p); }
  void OnPlayerPropertiesUpdate(const Player& p, const PropertyTable& changed) override {
    propertyUpdates.emplace_back(p, changed);
  }
  void OnRoomPropertiesUpdate(const PropertyTable& changed) override {
    roomPropertyUpdates.push_back(changed);
  }
  void OnMasterClientSwitched(const Player& p) override { masters.push_back(p); }
  void OnNetworkInstantiate(const NetworkObjectRecord& o) override { instantiated.push_back(o); }
  void OnNetworkDestroy(const NetworkObjectRecord& o) override { destroyed.push_back(o); }
  void OnEvent(const NetworkEvent& e) override { events.push_back(e); }
  void OnStateReceived(const NetworkState& s) override {
    states.push_back({s.viewId, s.senderActor, {s.payload.begin(), s.payload.end()}});
  }

  // The room list as a browser merging every update sees it (0-player rooms dropped).
  std::map<std::string, RoomInfo> MergedRooms() const {
    // Replays the updates from the oldest, so the newest entry for a name wins. For counts of 1, 2
    // and then 0 the room is added, replaced and erased; a later entry with players would bring it
    // back.
    std::map<std::string, RoomInfo> merged;
    for (const auto& update : roomLists) {
      for (const RoomInfo& r : update) {
        if (r.RemovedFromList()) {
          merged.erase(r.name);
        } else {
          merged[r.name] = r;
        }
      }
    }
    return merged;
  }
  bool HasFailure(const std::string& kind) const {
    for (const auto& f : failures) {
      if (f.kind == kind) return true;
    }
    return false;
  }
};

struct TestClient {
  NetworkService service;
  Recorder rec;

  explicit TestClient(NetworkSettings settings) : service(std::move(settings)) {
    // The service is given the address of rec, so a TestClient must stay where it was built. The
    // fixture therefore keeps each one behind a unique_ptr.
    service.AddCallbackTarget(&rec);
  }
  // Runs before the members are destroyed. Since rec is declared after service it goes first, and
  // the service must not be left with a target that no longer exists.
  ~TestClient() { service.RemoveCallbackTarget(&rec); }
  std::int32_t Actor() const { return service.LocalPlayer().actorNumber; }
};

// A client that speaks the wire directly, to send what the service never would.
struct RawClient {
  net::NetClient client;
  // Grows only at the back, which in a deque leaves references to elements valid, so a pointer
  // from Find survives later messages.
  std::deque<net::Message> received;
  bool connected = false;
  // The code that came with the disconnect; tests compare it with a DisconnectCause. Empty while
  // no disconnect has been seen.
  std::optional<std::uint32_t> disconnectData;

  void Service() {
    client.Service([this](const net::NetClientEvent& e) {
      switch (e.kind) {
        case net::NetClientEvent::Kind::Connected:
          connected = true;
          break;
        case net::NetClientEvent::Kind::Received: {
          auto r = net::Codec::Decode(e.data);
          // Data that does not decode is dropped without a sign, so a test waiting for it runs
          // into its deadline.
          if (r.Ok()) received.push_back(std::move(*r.message));
          break;
        }
        case net::NetClientEvent::Kind::Disconnected:
          connected = false;
          disconnectData = e.disconnectData;
          break;
      }
    });
    client.Flush();
  }
  void Send(const net::Message& m) { client.Send(net::Codec::Encode(m), true); }
  template <typename T>
  const T* Find() const {
    // Finds the oldest message of the type, or null if there is none. A test that wants the newest
    // has to look from the back or count, because received is never emptied.
    for (const auto& m : received) {
      if (const T* t = std::get_if<T>(&m)) return t;
    }
    return nullptr;
  }
};

inline RoomOptions GameRoomOptions(std::int32_t mapIndex = 3) {
  RoomOptions o;
  o.maxPlayers = 10;
  // The password is a null value, not a missing key, and both keys are also named as lobby
  // properties so that browsers receive them.
  o.customProperties = {{"mapIndex", Value(mapIndex)}, {"password", Value()}};
  o.lobbyProperties = {"mapIndex", "password"};
  return o;
}

class LoopbackTest : public ::testing::Test {
 public:  // helpers are public so table cases can drive them
  using Ms = std::chrono::milliseconds;

  // Log output is off unless GH_NET_LOG is set; only its presence counts, not its value.
  void SetUp() override { Log::SetEcho(std::getenv("GH_NET_LOG") != nullptr); }
  void TearDown() override {
    // The clients go before the server stops, so they do not see the shutdown as an event of the
    // test.
    clients_.clear();
    raws_.clear();
    server_.Stop();
    // The echo setting is shared by the whole process, so it is put back for the tests that
    // follow.
    Log::SetEcho(true);
  }

  void StartServer(server::ServerOptions options = {}) {
    options.bind = "127.0.0.1";
    options.port = port_;  // 0 the first time: any free port
    // A failed ASSERT in a helper returns from the helper only; the test itself carries on after
    // the call.
    ASSERT_TRUE(server_.Start(options));
    // Keeps the port that was really assigned. A restart then uses the same one, and clients made
    // earlier can still reach the server.
    port_ = server_.Port();
  }
  NetworkSettings Settings() const {
    NetworkSettings s;
    // Copied when the settings are made, so the server must have been started before AddClient is
    // called.
    s.serverPort = port_;
    s.peerTimeoutMs = 2000;
    return s;
  }
  TestClient& AddClient(const std::string& nickname, const std::string& region = "eu",
                        const std::string& version = "1") {
    // Held by pointer, so the reference returned stays valid when the vector grows.
    clients_.push_back(std::make_unique<TestClient>(Settings()));
    TestClient& c = *clients_.back();
    c.service.SetNickName(nickname);
    c.service.SetFixedRegion(region);
    c.service.SetGameVersion(version);
    return c;
  }
  RawClient& AddRaw() {
    raws_.push_back(std::make_unique<RawClient>());
    RawClient& r = *raws_.back();
    // Only begins the connection; connected turns true during later pumping. This is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(r.client.Connect("127.0.0.1", port_, {.peerTimeoutMs = 2000}));
    return r;
  }

  void PumpOnce() {
    // Server and clients share the test's thread, so nothing moves between them unless this is
    // called. A request and its answer may take several rounds.
    server_.Poll(0);
    for (auto& c : clients_) c->service.Service();
    for (auto& r : raws_) r->Service();
  }
  // Pumps everything until `done` holds; false when `limit` passes first.
  bool PumpUntil(const std::function<bool()>& done, Ms limit = Ms(5000)) {
    return test::PumpUntil([this] { PumpOnce(); }, done, limit);
  }

  // --- common steps, each asserting that it completed ---
  void Connect(TestClient& c) {
    ASSERT_TRUE(c.service.ConnectUsingSettings());
    ASSERT_TRUE(PumpUntil([&] { return c.service.IsConnectedAndReady(); }));
  }
  void JoinLobby(TestClient& c) {
    // Remembered so that an earlier join does not satisfy the wait.
    const int before = c.rec.joinedLobby;
    ASSERT_TRUE(c.service.JoinLobby());
    // Waits for a room list as well, so tests can read it at once. Lists are never cleared, so on
    // a second visit an old one already meets that part.
    ASSERT_TRUE(PumpUntil([&] { return c.rec.joinedLobby > before && !c.rec.roomLists.empty(); }));
  }
  void Create(TestClient& c, const std::string& room, RoomOptions options = GameRoomOptions()) {
    const int before = c.rec.joinedRoom;
    ASSERT_TRUE(c.service.CreateRoom(room, std::move(options)));
    // Waits for the join, not for the creation, because the creator enters its own room and tests
    // act from inside it.
    ASSERT_TRUE(PumpUntil([&] { return c.rec.joinedRoom > before; }));
  }
  void Join(TestClient& c, const std::string& room) {
    const int before = c.rec.joinedRoom;
    ASSERT_TRUE(c.service.JoinRoom(room));
    ASSERT_TRUE(PumpUntil([&] { return c.rec.joinedRoom > before; }));
  }
  // Connects the clients; the first creates `room` and the others join it, in order.
  void MeetIn(const std::string& room, std::initializer_list<TestClient*> clients) {
    // Expects clients that are not connected yet, as Connect asserts that a connection attempt
    // starts.
    for (TestClient* c : clients) Connect(*c);
    // Takes the first element unchecked, so the list must not be empty.
    Create(**clients.begin(), room);
    // Each join completes before the next begins, so players enter in the order of the list.
    for (auto c = clients.begin() + 1; c != clients.end(); ++c) Join(**c, room);
  }

  server::Server server_;
  std::uint16_t port_ = 0;
  std::vector<std::unique_ptr<TestClient>> clients_;
  std::vector<std::unique_ptr<RawClient>> raws_;
};

}  // namespace gh::testing
