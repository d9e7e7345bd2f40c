// The session manager against a real server on loopback: the stored region and its
// default, connecting only when not ready, reconnecting to move region, the lobby, one
// handler per event, a second manager removing itself, and start-up leaving a room.
#include <gtest/gtest.h>

#include "SessionRig.h"
#include "multiplayer/NetworkCallbacksListener.h"
#include "multiplayer/StoredRegion.h"

namespace gh::test {
namespace {

// With the key absent, GetRegion falls back to "eu", and the fallback is what the connection then
// uses.
TEST_F(SessionTest, WithNothingStoredTheFirstConnectionGoesToEurope) {
  EXPECT_FALSE(engine_.Require<PlainPrefs>().HasKey("USER_SELECTED_REGION"));
  EXPECT_EQ(NetworkSessionManager::GetRegion(engine_), "eu");
  int connected = 0;
  manager_->onConnectedToMasterEvent.Set([&] { ++connected; });
  manager_->ConnectToMasterServer();
  // Both values are compared before any frame is pumped, so ConnectToMasterServer must hand them
  // to the service before it returns. CurrentRegion waits for the connected event.
  EXPECT_EQ(net_->FixedRegion(), "eu");
  EXPECT_EQ(net_->GameVersion(), "1");
  ASSERT_TRUE(PumpUntil([&] { return connected == 1; }));
  EXPECT_EQ(net_->CurrentRegion(), "eu");
}

TEST_F(SessionTest, ConnectingWhileReadyKeepsTheRegionAndReconnectingMovesIt) {
  NetworkSessionManager::SetRegion(engine_, "jp");
  EXPECT_EQ(engine_.Require<PlainPrefs>().GetString("USER_SELECTED_REGION"), "jp");
  manager_->ConnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return net_->IsConnectedAndReady(); }));
  EXPECT_EQ(net_->CurrentRegion(), "jp");

  NetworkSessionManager::SetRegion(engine_, "usw");
  manager_->ConnectToMasterServer();  // connected and ready: nothing happens
  // Ten frames give a reconnection time to show itself, if one had been started by mistake.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(net_->CurrentRegion(), "jp");
  // The ignored call must not pass the stored "usw" on to the service either.
  EXPECT_EQ(net_->FixedRegion(), "jp");

  // The handler is set only now, so the first connection isn't counted and a count of 1 belongs to
  // the reconnection.
  int connected = 0;
  manager_->onConnectedToMasterEvent.Set([&] { ++connected; });
  manager_->ReconnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return connected == 1; }));
  EXPECT_EQ(net_->CurrentRegion(), "usw");
}

TEST_F(SessionTest, LobbyEventsAndRoomFailuresReachTheirHandlers) {
  int lobby = 0, joined = 0;
  // Every update is kept, because the new room may arrive in any of them and not just the first.
  std::vector<std::vector<RoomInfo>> lists;
  manager_->onJoinedLobbyEvent.Set([&] { ++lobby; });
  manager_->onRoomListUpdateEvent.Set([&](const std::vector<RoomInfo>& r) { lists.push_back(r); });
  manager_->onJoinedRoomEvent.Set([&] { ++joined; });
  ConnectAndJoinLobby();
  EXPECT_EQ(lobby, 1);

  // Another client opens a room: the lobby's update reaches the handler.
  NetworkService other;
  // Taking over the first client's settings points the second one at the same server.
  NetworkSettings settings = net_->Settings();
  other.SetSettings(settings);
  other.SetNickName("Other");
  ASSERT_TRUE(other.ConnectUsingSettings());
  ASSERT_TRUE(PumpUntil([&] {
    // This client belongs to no engine, so frames don't drive it; each wait that depends on it has
    // to call Service itself.
    other.Service();
    return other.IsConnectedAndReady();
  }));
  net::RoomOptions options;
  options.maxPlayers = 10;
  ASSERT_TRUE(other.CreateRoom("Sunday Cruise", options));
  ASSERT_TRUE(PumpUntil([&] {
    other.Service();
    for (const auto& list : lists)
      for (const RoomInfo& r : list)
        if (r.name == "Sunday Cruise" && r.playerCount == 1) return true;
    return false;
  }));

  struct Failure {
    std::string kind;
    std::int16_t code;
  };
  // Each request below waits for its failure before the next is sent, so failures[0], [1] and [2]
  // match create, join and random in that order.
  std::vector<Failure> failures;
  manager_->onCreateRoomFailedEvent.Set([&](std::int16_t code, const std::string&) {
    failures.push_back({"create", code});
  });
  manager_->onJoinRoomFailedEvent.Set([&](std::int16_t code, const std::string&) {
    failures.push_back({"join", code});
  });
  manager_->onJoinRandomFailedEvent.Set([&](std::int16_t code, const std::string&) {
    failures.push_back({"random", code});
  });
  // True means only that the request went out; the refusal comes later through the event.
  ASSERT_TRUE(net_->CreateRoom("Sunday Cruise", options));  // the name is taken
  ASSERT_TRUE(PumpUntil([&] { return failures.size() == 1; }));
  ASSERT_TRUE(net_->JoinRoom("Nowhere"));
  ASSERT_TRUE(PumpUntil([&] { return failures.size() == 2; }));
  // The one room opened in this test was given no mapIndex, so a filter on 5 matches nothing.
  ASSERT_TRUE(net_->JoinRandomRoom({{"mapIndex", net::Value(5)}}));
  ASSERT_TRUE(PumpUntil([&] { return failures.size() == 3; }));
  EXPECT_EQ(failures[0].kind, "create");
  EXPECT_EQ(failures[0].code, static_cast<std::int16_t>(net::ErrorCode::RoomNameTaken));
  EXPECT_EQ(failures[1].kind, "join");
  EXPECT_EQ(failures[1].code, static_cast<std::int16_t>(net::ErrorCode::RoomMissing));
  EXPECT_EQ(failures[2].kind, "random");
  EXPECT_EQ(failures[2].code, static_cast<std::int16_t>(net::ErrorCode::NoMatchFound));
  // None of the three failures counted as a join, so the 1 awaited below can come only from the
  // real one.
  EXPECT_EQ(joined, 0);

  ASSERT_TRUE(net_->JoinRoom("Sunday Cruise"));
  ASSERT_TRUE(PumpUntil([&] {
    other.Service();
    return joined == 1;
  }));
  // Joining the lobby from a room leaves the room first.
  manager_->JoinLobby();
  ASSERT_TRUE(PumpUntil([&] {
    other.Service();
    return net_->InLobby() && !net_->InRoom();
  }));
  // One event came from ConnectAndJoinLobby and the second from returning out of the room.
  EXPECT_EQ(lobby, 2);
  other.Disconnect();
}

// Set replaces the handler instead of adding one. The wait is on the second counter, since a zero
// in the first proves nothing until the event has fired.
TEST_F(SessionTest, SettingAHandlerTwiceKeepsOnlyTheSecond) {
  int first = 0, second = 0;
  manager_->onConnectedToMasterEvent.Set([&] { ++first; });
  manager_->onConnectedToMasterEvent.Set([&] { ++second; });
  manager_->ConnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return second == 1; }));
  EXPECT_EQ(first, 0);
}

TEST_F(SessionTest, ASecondManagerRemovesItselfAndLeavesTheInstanceAlone) {
  Object& extra = engine_.ActiveScene()->CreateObject("Another Network");
  extra.AddComponent<NetworkSessionManager>();
  // Checked before the frame ends as well: the newcomer must not take the instance even while it
  // still exists.
  EXPECT_EQ(NetworkSessionManager::Instance(engine_), manager_);
  Frame();  // destruction takes effect at the end of the frame
  // The whole object goes, not just its component.
  EXPECT_EQ(engine_.ActiveScene()->Find("Another Network"), nullptr);
  EXPECT_EQ(NetworkSessionManager::Instance(engine_), manager_);
  // Only the live manager hears the service.
  int connected = 0;
  manager_->onConnectedToMasterEvent.Set([&] { ++connected; });
  manager_->ConnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return connected == 1; }));
}

TEST_F(SessionTest, ANewManagerLeavesTheRoomTheClientIsIn) {
  manager_->ConnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return net_->IsConnectedAndReady(); }));
  ASSERT_TRUE(net_->CreateRoom("Left Behind", {}));
  ASSERT_TRUE(PumpUntil([&] { return net_->InRoom(); }));
  // The lobby scene loads again: its new manager takes over and leaves the room.
  const Ref<NetworkSessionManager> old(manager_);
  engine_.LoadScene(0);
  Frame();
  // The Ref turns false once its object is destroyed. From here the test asks Instance for the
  // manager, as manager_ was taken from the old scene.
  EXPECT_FALSE(old);
  ASSERT_NE(NetworkSessionManager::Instance(engine_), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !net_->InRoom() && net_->IsConnectedAndReady(); }));
}

TEST_F(SessionTest, TheGameVersionIsGivenBeforeConnecting) {
  server::ServerOptions strict;
  strict.requiredGameVersion = "2";
  // This server insists on "2" while the manager still gives "1", so the first attempt must be
  // turned away.
  StartServer(strict);
  NetworkCallbacksListener& listener =
      engine_.ActiveScene()->CreateObject("Listener").AddComponent<NetworkCallbacksListener>();
  // Empty until a disconnection is reported, which tells "not yet" apart from any cause.
  std::optional<net::DisconnectCause> cause;
  listener.onDisconnected.Set([&](net::DisconnectCause c) { cause = c; });
  manager_->ConnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return cause.has_value(); }));
  EXPECT_EQ(*cause, net::DisconnectCause::GameVersionMismatch);

  manager_->gameVersion = "2";
  // The version is taken anew at each connection, so changing the field and connecting again is
  // enough.
  manager_->ConnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return net_->IsConnectedAndReady(); }));
  EXPECT_EQ(net_->GameVersion(), "2");
}

TEST(StoredRegion, SurvivesARestartOfTheStore) {
  // The process id keeps test processes running side by side off each other's file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("gh-region-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  {
    // Each engine lives in its own block: the first store is gone before the second opens the
    // file, so "sa" can only have come from disk.
    Engine engine;
    engine.Set(std::make_unique<PlainPrefs>(file));
    NetworkSessionManager::SetRegion(engine, "sa");
  }
  {
    Engine engine;
    engine.Set(std::make_unique<PlainPrefs>(file));
    EXPECT_EQ(NetworkSessionManager::GetRegion(engine), "sa");
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace gh::test
