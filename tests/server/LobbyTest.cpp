// The lobby's room list: the full list on joining, then changes as rooms fill, empty and
// close, with the listed properties typed as the room set them.
#include "Loopback.h"

namespace gh::testing {
namespace {

class LobbyTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    StartServer();
  }
};

TEST_F(LobbyTest, RoomListFollowsCreateJoinAndLeave) {
  TestClient& browser = AddClient("Browser");
  TestClient& host = AddClient("Host");
  TestClient& guest = AddClient("Guest");
  for (TestClient* c : {&browser, &host, &guest}) Connect(*c);
  JoinLobby(browser);
  // JoinLobby returns only after a list has arrived, so front() exists. It is empty because no
  // room has been created yet.
  EXPECT_TRUE(browser.rec.roomLists.front().empty());

  Create(host, "Sunset Cruise", GameRoomOptions(5));
  ASSERT_TRUE(PumpUntil([&] { return browser.rec.MergedRooms().contains("Sunset Cruise"); }));
  // Copied, because MergedRooms returns a temporary map and a reference into it would dangle.
  RoomInfo info = browser.rec.MergedRooms().at("Sunset Cruise");
  EXPECT_EQ(info.playerCount, 1);
  EXPECT_EQ(info.maxPlayers, 10);
  EXPECT_EQ(info.customProperties.GetInt("mapIndex"), 5);
  // The password is listed with a null value. A key that is present but null differs from a
  // missing one, so the pointer is checked before what it holds.
  ASSERT_NE(info.customProperties.Find("password"), nullptr);
  EXPECT_TRUE(info.customProperties.Find("password")->IsNull());

  Join(guest, "Sunset Cruise");
  ASSERT_TRUE(
      PumpUntil([&] { return browser.rec.MergedRooms()["Sunset Cruise"].playerCount == 2; }));

  // Neither leave is waited for, so the server may handle them in either order; only the emptied
  // room matters below.
  ASSERT_TRUE(guest.service.LeaveRoom());
  ASSERT_TRUE(host.service.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return !browser.rec.MergedRooms().contains("Sunset Cruise"); }));
  // The emptied room came as an entry with 0 players, not as silence.
  const auto& last = browser.rec.roomLists.back();
  // An update holds just the rooms that changed, hence a single entry.
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last.front().name, "Sunset Cruise");
  EXPECT_EQ(last.front().playerCount, 0);
  EXPECT_EQ(server_.Stats().rooms, 0u);
}

TEST_F(LobbyTest, LateLobbyJoinerGetsTheFullListOfItsRegionAndVersionOnly) {
  TestClient& eu1 = AddClient("Eu1");
  TestClient& eu2 = AddClient("Eu2");
  // Asia differs from the browser in region alone and Old in version alone, so each filter is
  // tested apart from the other.
  TestClient& asia = AddClient("Asia", "asia");
  TestClient& oldVersion = AddClient("Old", "eu", "0.9");
  for (TestClient* c : {&eu1, &eu2, &asia, &oldVersion}) Connect(*c);
  Create(eu1, "Europe One");
  Create(eu2, "Europe Two", GameRoomOptions(1));
  Create(asia, "Asia One");

  JoinLobby(oldVersion);
  // Both European rooms exist by now, as Create waits for its room, so an empty result comes from
  // the version and not from timing.
  EXPECT_TRUE(oldVersion.rec.MergedRooms().empty());

  TestClient& browser = AddClient("Browser");
  Connect(browser);
  JoinLobby(browser);
  const auto rooms = browser.rec.MergedRooms();
  // Three rooms are open on the server and Asia One is the one left out.
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms.at("Europe Two").customProperties.GetInt("mapIndex"), 1);
  EXPECT_TRUE(rooms.contains("Europe One"));
}

TEST_F(LobbyTest, HiddenAndClosedRoomsAreNotListed) {
  TestClient& browser = AddClient("Browser");
  TestClient& host = AddClient("Host");
  Connect(browser);
  Connect(host);
  JoinLobby(browser);
  RoomOptions hidden = GameRoomOptions();
  hidden.isVisible = false;
  Create(host, "Hidden Room", hidden);
  // A client is in one room at a time, so each of the three rooms needs a creator of its own.
  TestClient& closer = AddClient("Closer");
  Connect(closer);
  RoomOptions closed = GameRoomOptions();
  closed.isOpen = false;
  Create(closer, "Closed Room", closed);
  TestClient& other = AddClient("Other");
  Connect(other);
  // Created last, as a marker: once it shows up, the two earlier rooms have had their chance to be
  // listed. This tests for absence without a fixed wait.
  Create(other, "Visible Room");
  ASSERT_TRUE(PumpUntil([&] { return browser.rec.MergedRooms().contains("Visible Room"); }));
  EXPECT_EQ(browser.rec.MergedRooms().size(), 1u);
}

TEST_F(LobbyTest, ListedRoomPropertyChangesReachTheLobby) {
  TestClient& browser = AddClient("Browser");
  TestClient& host = AddClient("Host");
  Connect(browser);
  Connect(host);
  JoinLobby(browser);
  Create(host, "Map Switch", GameRoomOptions(0));
  // GameRoomOptions names mapIndex among the lobby properties but not the other key, so only the
  // first may reach the browser.
  ASSERT_TRUE(
      host.service.SetRoomCustomProperties({{"mapIndex", Value(4)}, {"unlisted", Value(1)}}));
  ASSERT_TRUE(PumpUntil([&] {
    return browser.rec.MergedRooms()["Map Switch"].customProperties.GetInt("mapIndex") == 4;
  }));
  // Both keys were set in one call and mapIndex has arrived, so the missing key is held back and
  // not merely late.
  EXPECT_FALSE(browser.rec.MergedRooms()["Map Switch"].customProperties.Contains("unlisted"));
  ASSERT_TRUE(PumpUntil([&] { return !host.rec.roomPropertyUpdates.empty(); }));
  EXPECT_EQ(host.service.CurrentRoom()->CustomProperties().GetInt("mapIndex"), 4);
}

TEST_F(LobbyTest, JoinLobbyFromARoomLeavesTheRoomFirst) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  MeetIn("Shared", {&a, &b});
  // Called while Ben is still in the room; the helper asserts that the service accepts this.
  JoinLobby(b);
  // Leaving is reported even though LeaveRoom was never called.
  EXPECT_EQ(b.rec.leftRoom, 1);
  EXPECT_TRUE(b.service.InLobby());
  EXPECT_FALSE(b.service.InRoom());
  ASSERT_TRUE(PumpUntil([&] { return a.rec.left.size() == 1; }));
  EXPECT_EQ(a.service.PlayerList().size(), 1u);
  // The lobby's full list shows the room with the one player left.
  EXPECT_EQ(b.rec.MergedRooms()["Shared"].playerCount, 1);
}

}  // namespace
}  // namespace gh::testing
