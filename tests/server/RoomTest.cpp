// Rooms: the failure codes of create and join, actor numbers and the master client,
// player properties and nicknames reaching the others typed as sent, and events.
#include "Loopback.h"

namespace gh::testing {
namespace {

// The base SetUp runs first, then a server starts with default options, so a test can add clients
// at once. A test that needs other limits has to stop this server before it starts its own.
class RoomTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    StartServer();
  }
};

// One row of the failure table. The request must return true, because the refusal comes later as a
// callback carrying kind and code. An empty setup is a std::function that tests false, and the
// loop then skips it.
struct FailureCase {
  const char* name;
  std::function<void(RoomTest&, TestClient&)> setup;  // prepares the world (may be empty)
  std::function<bool(NetworkService&)> request;
  std::string kind;
  ErrorCode code;
};

// Each row gets a world of its own: a connected host, the row's setup, then a second client that
// makes the request. The failure has to arrive through the callbacks and leave that client
// connected, outside any room and able to ask again.
TEST_F(RoomTest, FailedRequestsReportTheirCodeAndLeaveTheClientReady) {
  // The host and Second take both seats, so the asker would be the third player in a room for two.
  auto fill = [](RoomTest& t, TestClient& host) {
    RoomOptions two = GameRoomOptions();
    two.maxPlayers = 2;
    t.Create(host, "Two Seats", two);
    TestClient& second = t.AddClient("Second");
    t.Connect(second);
    t.Join(second, "Two Seats");
  };
  auto closed = [](RoomTest& t, TestClient& host) {
    RoomOptions o = GameRoomOptions();
    o.isOpen = false;
    t.Create(host, "Closed", o);
  };
  // The host is not used here: a further client with another game version owns the room. The asker
  // must be told of the version mismatch rather than that the room is missing.
  auto otherVersion = [](RoomTest& t, TestClient&) {
    TestClient& old = t.AddClient("Old", "eu", "0.9");
    t.Connect(old);
    t.Create(old, "Old Version Room");
  };
  // Shared by three rows: the room is there to clash with a name, to be a valid join target, and
  // to be passed over by a random join.
  auto plain = [](RoomTest& t, TestClient& host) { t.Create(host, "Taken Name"); };
  const std::vector<FailureCase> cases = {
      {"full room", fill, [](NetworkService& s) { return s.JoinRoom("Two Seats"); }, "join",
       ErrorCode::RoomFull},
      {"missing room",
       {},
       [](NetworkService& s) { return s.JoinRoom("Nowhere"); },
       "join",
       ErrorCode::RoomMissing},
      {"other game version", otherVersion,
       [](NetworkService& s) { return s.JoinRoom("Old Version Room"); }, "join",
       ErrorCode::GameVersionMismatch},
      {"closed room", closed, [](NetworkService& s) { return s.JoinRoom("Closed"); }, "join",
       ErrorCode::RoomClosed},
      {"name taken", plain,
       [](NetworkService& s) { return s.CreateRoom("Taken Name", GameRoomOptions()); }, "create",
       ErrorCode::RoomNameTaken},
      {"too many seats",
       {},
       [](NetworkService& s) {
         RoomOptions o = GameRoomOptions();
         // The call still returns true with 11 seats, so the refusal is expected back as a failed
         // create.
         o.maxPlayers = 11;
         return s.CreateRoom("Big Room", o);
       },
       "create",
       ErrorCode::InvalidOperation},
      {"room name too short",
       {},
       [](NetworkService& s) { return s.CreateRoom("Four", GameRoomOptions()); },
       "create",
       ErrorCode::InvalidName},
      {"room name too long",
       {},
       [](NetworkService& s) { return s.CreateRoom("Twenty-one characters", GameRoomOptions()); },
       "create",
       ErrorCode::InvalidName},
      {"player name too short",
       {},
       [](NetworkService& s) {
         // The room name has 9 characters, between the refused lengths of 4 and 21, so InvalidName
         // can only come from the two-letter nickname.
         s.SetNickName("Al");
         return s.CreateRoom("Fine Name", GameRoomOptions());
       },
       "create",
       ErrorCode::InvalidName},
      {"player name too long", plain,
       [](NetworkService& s) {
         // This nickname has 15 characters. The room to join exists, so a missing room cannot hide
         // the name check.
         s.SetNickName("Fifteen letters");
         return s.JoinRoom("Taken Name");
       },
       "join", ErrorCode::InvalidName},
      {"nothing to join at random",
       {},
       [](NetworkService& s) { return s.JoinRandomRoom(); },
       "random",
       ErrorCode::NoMatchFound},
      {"random with unmatched property", plain,
       [](NetworkService& s) {
         // Unlike the row above, a room exists here, so it is the property filter that has to rule
         // it out.
         return s.JoinRandomRoom({{"mapIndex", Value(5)}});
       },
       "random", ErrorCode::NoMatchFound},
  };
  for (const FailureCase& fc : cases) {
    // An ASSERT that fails ends the whole test and the later rows do not run, so the trace names
    // the row that stopped it.
    SCOPED_TRACE(fc.name);
    TestClient& host = AddClient("Host");
    Connect(host);
    if (fc.setup) fc.setup(*this, host);
    TestClient& asker = AddClient("Asker");
    Connect(asker);
    ASSERT_TRUE(fc.request(asker.service));
    // The state changes as soon as the request is made, and it is JoiningRoom for create and
    // random requests as well as for join.
    EXPECT_EQ(asker.service.State(), ClientState::JoiningRoom);
    ASSERT_TRUE(PumpUntil([&] { return !asker.rec.failures.empty(); }));
    EXPECT_EQ(asker.rec.failures.front().kind, fc.kind);
    EXPECT_EQ(asker.rec.failures.front().code, static_cast<std::int16_t>(fc.code));
    EXPECT_EQ(asker.rec.joinedRoom, 0);
    EXPECT_TRUE(asker.service.IsConnectedAndReady());
    EXPECT_FALSE(asker.service.InRoom());
    // Clients go before their server, and host and asker dangle from here on. The fresh server
    // also frees the room names: three rows create "Taken Name" and would otherwise collide.
    clients_.clear();
    server_.Stop();
    StartServer();
  }
}

TEST_F(RoomTest, MaxRoomsIsEnforced) {
  // The server from SetUp was started without this limit, so it is replaced before any client is
  // added.
  server_.Stop();
  server::ServerOptions options;
  options.maxRooms = 1;
  StartServer(options);
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  Connect(a);
  Connect(b);
  Create(a, "The Only Room");
  // The request goes out and returns true; the refusal comes back as a failure with ServerFull.
  ASSERT_TRUE(b.service.CreateRoom("Second Room", GameRoomOptions()));
  ASSERT_TRUE(PumpUntil([&] { return !b.rec.failures.empty(); }));
  EXPECT_EQ(b.rec.failures.front().code, static_cast<std::int16_t>(ErrorCode::ServerFull));
}

TEST_F(RoomTest, JoinRandomPicksAMatchingRoom) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  TestClient& c = AddClient("Cat");
  for (TestClient* x : {&a, &b, &c}) Connect(*x);
  Create(a, "Map Two", GameRoomOptions(2));
  Create(b, "Map Four", GameRoomOptions(4));
  // Only mapIndex tells the two rooms apart: their options were built with 2 and 4, so asking for
  // 4 must lead to "Map Four".
  ASSERT_TRUE(c.service.JoinRandomRoom({{"mapIndex", Value(4)}}, 10));
  ASSERT_TRUE(PumpUntil([&] { return c.rec.joinedRoom == 1; }));
  EXPECT_EQ(c.service.CurrentRoom()->Name(), "Map Four");
}

TEST_F(RoomTest, ActorNumbersAndMasterClient) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  TestClient& c = AddClient("Cat");
  for (TestClient* x : {&a, &b, &c}) Connect(*x);
  // Numbers follow the order of entry, so the creator gets 1 and the two joins below must stay in
  // this order to get 2 and 3.
  Create(a, "Numbers");
  EXPECT_EQ(a.rec.createdRoom, 1);
  Join(b, "Numbers");
  Join(c, "Numbers");
  EXPECT_EQ(b.rec.createdRoom, 0);
  EXPECT_EQ(a.Actor(), 1);
  EXPECT_EQ(b.Actor(), 2);
  EXPECT_EQ(c.Actor(), 3);
  ASSERT_EQ(c.service.PlayerList().size(), 3u);
  EXPECT_EQ(c.service.CurrentRoom()->MasterActor(), 1);
  EXPECT_TRUE(c.service.LocalPlayer().isLocal);
  EXPECT_EQ(c.service.CurrentRoom()->FindPlayer(1)->nickname, "Ann");

  ASSERT_TRUE(a.service.LeaveRoom());
  // Both remaining clients must have heard of the change before their views are compared. With
  // actor 1 gone, 2 and 3 are left and 2 takes over.
  ASSERT_TRUE(PumpUntil([&] { return !b.rec.masters.empty() && !c.rec.masters.empty(); }));
  EXPECT_EQ(b.rec.masters.back().actorNumber, 2);
  EXPECT_EQ(c.service.CurrentRoom()->MasterActor(), 2);
  // The count is 2 because the first connect gave one callback and the return from the room gives
  // another. The rejoin below has to wait for it.
  ASSERT_TRUE(PumpUntil([&] { return a.rec.leftRoom == 1 && a.rec.connectedToMaster == 2; }));
  EXPECT_EQ(a.service.State(), ClientState::ConnectedToMaster);

  Join(a, "Numbers");  // actor numbers are never reused within a room
  EXPECT_EQ(a.Actor(), 4);
}

// Mirrors the car appearance table: ints, floats and bools under short keys.
PropertyTable AppearanceTable() {
  // Values such as 0.0f, 0 and false sit side by side, so a type lost on the way would show up
  // when the tables are compared.
  return {{"vwm_tsi", Value(2)},   {"vwm_dc_r", Value(0.25f)}, {"vwm_dc_a", Value(1.0f)},
          {"ce_off", Value(0.0f)}, {"ce_cb1c", Value(12)},     {"ce_emA", Value(false)},
          {"ce_em", Value(0)},     {"note", Value("text")}};
}

TEST_F(RoomTest, PlayerPropertiesSetBeforeJoiningArriveTypedAsSent) {
  TestClient& a = AddClient("Alpha");
  a.service.SetLocalPlayerProperties(AppearanceTable());  // before connecting at all
  TestClient& b = AddClient("Bravo");
  Connect(a);
  Connect(b);
  b.service.SetLocalPlayerProperties({{"ce_smk", Value(7)}});  // connected, not in a room
  Create(a, "Paint Shop");
  Join(b, "Paint Shop");

  const Player* alpha = b.service.CurrentRoom()->FindPlayer(a.Actor());
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->nickname, "Alpha");
  EXPECT_EQ(alpha->customProperties, AppearanceTable());
  // These floats hold whole numbers, 0.0 and 1.0, which makes them the ones to catch if a float
  // came back as an Int.
  EXPECT_EQ(alpha->customProperties.Find("ce_off")->Kind(), net::ValueKind::Float);
  EXPECT_EQ(alpha->customProperties.Find("vwm_dc_a")->Kind(), net::ValueKind::Float);
  EXPECT_EQ(alpha->customProperties.Find("ce_em")->Kind(), net::ValueKind::Int);
  EXPECT_EQ(alpha->customProperties.GetBool("ce_emA"), false);

  ASSERT_TRUE(PumpUntil([&] { return a.rec.entered.size() == 1; }));
  // The opposite direction: the table of the player who enters reaches a member already inside,
  // through the entered callback.
  EXPECT_EQ(a.rec.entered.front().customProperties.GetInt("ce_smk"), 7);

  // Changes inside the room go to the others, merged into what they know.
  a.service.SetPlayerCustomProperties({{"ce_emA", Value(true)}});
  ASSERT_TRUE(PumpUntil([&] { return !b.rec.propertyUpdates.empty(); }));
  EXPECT_EQ(b.rec.propertyUpdates.back().second.GetBool("ce_emA"), true);
  // The size stays at 8: the changed key was already in the table, so the merge overwrites one
  // entry. A replacement would leave a table of 1.
  EXPECT_EQ(b.service.CurrentRoom()->FindPlayer(a.Actor())->customProperties.Size(),
            AppearanceTable().Size());

  a.service.SetNickName("Alpha Two");
  ASSERT_TRUE(PumpUntil(
      [&] { return b.service.CurrentRoom()->FindPlayer(a.Actor())->nickname == "Alpha Two"; }));
}

TEST_F(RoomTest, OversizedPlayerPropertiesAreRefused) {
  // Builds count entries of 100 characters each, so 40 entries hold 4,000 characters before keys
  // are counted. The prefix keeps the keys of two tables apart, so merging them adds entries
  // instead of overwriting.
  auto sized = [](const char* prefix, int count) {
    PropertyTable t;
    for (int i = 0; i < count; ++i) t.Set(prefix + std::to_string(i), Value(std::string(100, 'x')));
    return t;
  };
  // The service refuses what the wire cannot carry and keeps the old table.
  TestClient& a = AddClient("Ann");
  EXPECT_TRUE(a.service.SetLocalPlayerProperties({{"ok", Value(1)}}));
  // This client never connects, so the refusal comes from the service itself, and the earlier
  // table must survive both attempts.
  EXPECT_FALSE(a.service.SetLocalPlayerProperties(sized("k", 40)));
  EXPECT_FALSE(a.service.SetPlayerCustomProperties(sized("k", 40)));
  EXPECT_EQ(a.service.LocalPlayer().customProperties.GetInt("ok"), 1);

  // The server refuses a merge that would outgrow the limit, from a client that skips the check.
  RawClient& raw = AddRaw();
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  // Twenty entries under "a" arrive with the greeting and twenty more under "b" follow. Merged
  // they make 40, the size the service refused above.
  raw.Send(net::Hello{"1", "eu", "Raw", sized("a", 20)});
  raw.Send(net::SetPlayerProperties{sized("b", 20), false});
  ASSERT_TRUE(PumpUntil([&] { return raw.Find<net::OperationFailed>() != nullptr; }));
  EXPECT_EQ(raw.Find<net::OperationFailed>()->operation, net::Operation::SetPlayerProperties);
  EXPECT_EQ(raw.Find<net::OperationFailed>()->code, ErrorCode::LimitExceeded);
  // Going over the limit costs the client the operation, not its connection.
  EXPECT_TRUE(raw.connected);
}

TEST_F(RoomTest, EventsReachTheirReceivers) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  TestClient& c = AddClient("Cat");
  MeetIn("Chatter", {&a, &b, &c});
  // Client a, first in the room, is the master and gets codes 1, 2 and 3. Client b gets 1 and 2,
  // and the sender c gets only 2. The waits below count exactly these: 3, 2 and 1.
  ASSERT_TRUE(c.service.RaiseEvent(1, {Value(5), Value(0.5f), Value("hi")}, ReceiverGroup::Others));
  ASSERT_TRUE(c.service.RaiseEvent(2, {}, ReceiverGroup::All));
  ASSERT_TRUE(c.service.RaiseEvent(3, {}, ReceiverGroup::MasterClient));
  ASSERT_TRUE(PumpUntil([&] { return a.rec.events.size() == 3 && c.rec.events.size() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return b.rec.events.size() == 2; }));
  EXPECT_EQ(a.rec.events[0].senderActor, 3);
  EXPECT_EQ(a.rec.events[0].data, (std::vector<Value>{Value(5), Value(0.5f), Value("hi")}));
  EXPECT_EQ(b.rec.events[1].code, 2);
  EXPECT_EQ(c.rec.events[0].code, 2);  // "All" includes the sender
  EXPECT_EQ(a.rec.events[2].code, 3);  // only the master hears code 3
}

}  // namespace
}  // namespace gh::testing
