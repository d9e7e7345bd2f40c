// Networked objects: creation seen by every client with its view number and owner,
// late joiners held in their paused queue, clean-up when the owner leaves or vanishes,
// the server refusing claims over others' objects, and the state relay.
#include <algorithm>

#include "Loopback.h"

namespace gh::testing {
namespace {

class ObjectTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    server::ServerOptions options;
    options.peerTimeoutMs = 300;  // a silent client is noticed quickly
    StartServer(options);
  }
  InstantiateRequest Car(const char* name = "Car_07") {
    return {.templateName = name,
            .position = {10.0f, 1.0f, -4.5f},
            .rotation = glm::quat(0.7071068f, 0.0f, 0.7071068f, 0.0f),
            .group = 0,
            .data = {}};
  }
};

TEST_F(ObjectTest, CreationReachesEveryClientAndLateJoinersWaitInTheirPausedQueue) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  MeetIn("Garage Night", {&a, &b});

  const auto car = a.service.Instantiate(Car());
  ASSERT_TRUE(car.has_value());
  EXPECT_EQ(car->viewId, 1001);  // actor 1, first view
  EXPECT_TRUE(car->isMine);
  ASSERT_TRUE(PumpUntil([&] { return b.rec.instantiated.size() == 1; }));
  const NetworkObjectRecord& seen = b.rec.instantiated.front();
  EXPECT_EQ(seen.viewId, 1001);
  EXPECT_EQ(seen.ownerActor, 1);
  EXPECT_FALSE(seen.isMine);
  EXPECT_EQ(seen.templateName, "Car_07");
  EXPECT_EQ(seen.position, car->position);
  EXPECT_EQ(seen.rotation, car->rotation);
  EXPECT_TRUE(seen.instantiationData.empty());
  EXPECT_TRUE(a.rec.instantiated.empty());  // the creator got its record from the call

  // A late joiner pauses its queue when it enters (as the room browser does before loading
  // the map): the existing car waits until the queue runs again.
  TestClient& late = AddClient("Late");
  Connect(late);
  late.rec.whenJoinedRoom = [&] { late.service.SetMessageQueueRunning(false); };
  Join(late, "Garage Night");
  ASSERT_TRUE(PumpUntil([&] { return late.service.HeldMessages() > 0; }));
  EXPECT_TRUE(late.rec.instantiated.empty());
  late.service.SetMessageQueueRunning(true);
  ASSERT_TRUE(PumpUntil([&] { return late.rec.instantiated.size() == 1; }));
  EXPECT_EQ(late.rec.instantiated.front().viewId, 1001);
  EXPECT_EQ(late.rec.instantiated.front().ownerActor, 1);
  EXPECT_EQ(late.service.Objects().size(), 1u);
}

TEST_F(ObjectTest, LeavingRemovesTheOwnersObjectsEverywhere) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  TestClient& c = AddClient("Cat");
  MeetIn("Leavers", {&a, &b, &c});
  ASSERT_TRUE(a.service.Instantiate(Car()).has_value());
  ASSERT_TRUE(a.service.Instantiate(Car("Trailer")).has_value());
  ASSERT_TRUE(b.service.Instantiate(Car()).has_value());
  ASSERT_TRUE(PumpUntil([&] { return c.rec.instantiated.size() == 3; }));

  ASSERT_TRUE(a.service.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return c.rec.left.size() == 1 && b.rec.left.size() == 1; }));
  EXPECT_EQ(c.rec.destroyed.size(), 2u);
  for (const auto& d : c.rec.destroyed) EXPECT_EQ(d.ownerActor, 1);
  ASSERT_EQ(c.service.Objects().size(), 1u);
  EXPECT_EQ(c.service.Objects().front()->ownerActor, 2);
  // The leaver drops every object it knew, its own included.
  ASSERT_TRUE(PumpUntil([&] { return a.rec.leftRoom == 1; }));
  EXPECT_EQ(a.rec.destroyed.size(), 3u);
  EXPECT_TRUE(a.service.Objects().empty());

  // Destroy by the owner goes to the others too.
  ASSERT_TRUE(b.service.Destroy(b.service.Objects().front()->viewId));
  ASSERT_TRUE(PumpUntil([&] { return c.rec.destroyed.size() == 3; }));
  EXPECT_TRUE(c.service.Objects().empty());
}

TEST_F(ObjectTest, AVanishedClientTimesOutAndItsObjectsGo) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  MeetIn("Ghost Town", {&a, &b});
  ASSERT_TRUE(a.service.Instantiate(Car()).has_value());
  ASSERT_TRUE(PumpUntil([&] { return b.rec.instantiated.size() == 1; }));

  a.service.SimulateConnectionLoss();  // no goodbye reaches the server
  ASSERT_TRUE(PumpUntil([&] { return b.rec.left.size() == 1; }));
  ASSERT_EQ(b.rec.destroyed.size(), 1u);
  EXPECT_EQ(b.rec.destroyed.front().viewId, 1001);
  EXPECT_EQ(b.rec.left.front().nickname, "Ann");
  EXPECT_EQ(b.service.PlayerList().size(), 1u);
  EXPECT_EQ(server_.Stats().clients, 1u);
}

TEST_F(ObjectTest, StatesGoToTheOthersOnlyAndInOrder) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  TestClient& c = AddClient("Cat");
  MeetIn("Relay", {&a, &b, &c});
  const auto car = a.service.Instantiate(Car());
  ASSERT_TRUE(car.has_value());
  ASSERT_TRUE(
      PumpUntil([&] { return b.rec.instantiated.size() == 1 && c.rec.instantiated.size() == 1; }));

  for (std::uint8_t i = 1; i <= 5; ++i) {
    const std::vector<std::uint8_t> payload = {i, 0xAB};
    ASSERT_TRUE(a.service.SendState(car->viewId, payload));
    const std::size_t want = i;
    ASSERT_TRUE(
        PumpUntil([&] { return b.rec.states.size() == want && c.rec.states.size() == want; }));
  }
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(b.rec.states[i].viewId, car->viewId);
    EXPECT_EQ(b.rec.states[i].sender, 1);
    EXPECT_EQ(b.rec.states[i].payload, (std::vector<std::uint8_t>{std::uint8_t(i + 1), 0xAB}));
  }
  EXPECT_TRUE(a.rec.states.empty());
  // Not this client's object: refused before it leaves.
  EXPECT_FALSE(b.service.SendState(car->viewId, std::vector<std::uint8_t>{1}));
}

// Several sockets on the port, each read and sent on its own thread: a room whose members
// the kernel spread over them still sees every object and every state, in order.
class ObjectOnSeveralHostsTest : public ObjectTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    server::ServerOptions options;
    options.hosts = 4;
    StartServer(options);
  }
};

TEST_F(ObjectOnSeveralHostsTest, ARoomSpreadOverTheHostsHearsEveryStateInOrder) {
  ASSERT_EQ(server_.HostCount(), 4u);
  const char* names[] = {"Ann", "Ben", "Cat", "Dan", "Eve", "Fay", "Gus", "Hal"};
  std::vector<TestClient*> room;
  for (const char* name : names) room.push_back(&AddClient(name));
  MeetIn("Spread Relay", {room[0], room[1], room[2], room[3], room[4], room[5], room[6], room[7]});
  TestClient& a = *room.front();
  const auto car = a.service.Instantiate(Car());
  ASSERT_TRUE(car.has_value());
  const auto everyone = [&](auto&& holds) {
    return std::all_of(room.begin() + 1, room.end(), [&](TestClient* c) { return holds(*c); });
  };
  ASSERT_TRUE(PumpUntil(
      [&] { return everyone([](TestClient& c) { return c.rec.instantiated.size() == 1; }); }));
  for (std::uint8_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(a.service.SendState(car->viewId, std::vector<std::uint8_t>{i}));
    const std::size_t want = i;
    ASSERT_TRUE(PumpUntil(
        [&] { return everyone([&](TestClient& c) { return c.rec.states.size() == want; }); }));
  }
  for (TestClient* c : room) {
    if (c == &a) continue;
    for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(c->rec.states[i].payload.at(0), i + 1);
  }
  EXPECT_TRUE(a.rec.states.empty());
}

TEST_F(ObjectTest, StatesOfAnInterestGroupReachOnlyTheClientsThatHearIt) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  TestClient& c = AddClient("Cat");
  MeetIn("Groups", {&a, &b, &c});
  InstantiateRequest grouped = Car();
  grouped.group = 3;
  const auto far = a.service.Instantiate(grouped);
  const auto near = a.service.Instantiate(Car());
  ASSERT_TRUE(far.has_value() && near.has_value());
  ASSERT_TRUE(b.service.SetInterestGroups({}, {3, 4}));
  ASSERT_TRUE(c.service.SetInterestGroups({}, {4}));
  ASSERT_TRUE(
      PumpUntil([&] { return b.rec.instantiated.size() == 2 && c.rec.instantiated.size() == 2; }));

  const auto heard = [](const TestClient& t, std::int32_t view) {
    return std::count_if(t.rec.states.begin(), t.rec.states.end(),
                         [view](const auto& s) { return s.viewId == view; });
  };
  ASSERT_TRUE(a.service.SendState(far->viewId, std::vector<std::uint8_t>{1}));
  ASSERT_TRUE(a.service.SendState(near->viewId, std::vector<std::uint8_t>{2}));
  ASSERT_TRUE(PumpUntil([&] { return heard(b, far->viewId) == 1 && heard(c, near->viewId) == 1; }));
  EXPECT_EQ(heard(b, near->viewId), 1);
  EXPECT_EQ(heard(c, far->viewId), 0);
  EXPECT_TRUE(a.rec.states.empty());

  // Leaving the group stops its states; group 0 is always heard.
  ASSERT_TRUE(b.service.SetInterestGroups({3, 0}, {}));
  PumpUntil([] { return false; }, Ms(100));
  ASSERT_TRUE(a.service.SendState(far->viewId, std::vector<std::uint8_t>{3}));
  ASSERT_TRUE(a.service.SendState(near->viewId, std::vector<std::uint8_t>{4}));
  ASSERT_TRUE(
      PumpUntil([&] { return heard(b, near->viewId) == 2 && heard(c, near->viewId) == 2; }));
  PumpUntil([] { return false; }, Ms(100));
  EXPECT_EQ(heard(b, far->viewId), 1);
  EXPECT_EQ(heard(c, far->viewId), 0);
}

TEST_F(ObjectTest, TheServerRefusesClaimsOverAnotherClientsObjects) {
  TestClient& a = AddClient("Ann");
  TestClient& b = AddClient("Ben");
  MeetIn("Claims", {&a, &b});
  const auto car = a.service.Instantiate(Car());
  ASSERT_TRUE(car.has_value());

  // A client that bypasses the service and claims A's view range.
  RawClient& cheat = AddRaw();
  ASSERT_TRUE(PumpUntil([&] { return cheat.connected; }));
  cheat.Send(net::Hello{"1", "eu", "Cheat", {}});
  cheat.Send(net::JoinRoom{"Claims"});
  ASSERT_TRUE(PumpUntil([&] { return cheat.Find<net::JoinedRoom>() != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return cheat.Find<net::Instantiated>() != nullptr; }));
  const std::int32_t cheatActor = cheat.Find<net::JoinedRoom>()->localActor;
  EXPECT_EQ(cheatActor, 3);

  cheat.Send(net::Instantiate{1002, "Car_07", 0, {}, glm::quat(1, 0, 0, 0), {}});
  cheat.Send(net::Destroy{car->viewId});
  cheat.client.Send(net::Codec::Encode(net::SendState{{{car->viewId, {9, 9, 9}}}}), false);
  ASSERT_TRUE(PumpUntil([&] {
    return cheat.Find<net::InstantiateRefused>() != nullptr &&
           cheat.Find<net::OperationFailed>() != nullptr;
  }));
  EXPECT_EQ(cheat.Find<net::InstantiateRefused>()->code, ErrorCode::NotOwner);
  EXPECT_EQ(cheat.Find<net::OperationFailed>()->operation, net::Operation::Destroy);
  EXPECT_EQ(cheat.Find<net::OperationFailed>()->code, ErrorCode::NotOwner);

  // An event sent after the refusals: by the time B hears it, B would have heard of any
  // destroy or creation the server had let through.
  ASSERT_TRUE(a.service.RaiseEvent(7, {}));
  ASSERT_TRUE(PumpUntil([&] { return !b.rec.events.empty(); }));
  EXPECT_TRUE(b.rec.destroyed.empty());
  ASSERT_EQ(b.rec.instantiated.size(), 1u);  // only A's car
  EXPECT_EQ(b.service.Objects().size(), 1u);

  // The owner's states still flow, the forged one never did.
  ASSERT_TRUE(a.service.SendState(car->viewId, std::vector<std::uint8_t>{1}));
  ASSERT_TRUE(PumpUntil([&] { return !b.rec.states.empty(); }));
  for (const auto& s : b.rec.states) EXPECT_EQ(s.payload, std::vector<std::uint8_t>{1});
  EXPECT_GE(server_.Stats().refusals, 3u);

  // A creation in its own range is accepted.
  cheat.Send(net::Instantiate{cheatActor * 1000 + 1, "Car_01", 0, {}, glm::quat(1, 0, 0, 0), {}});
  ASSERT_TRUE(PumpUntil([&] { return b.rec.instantiated.size() == 2; }));
  EXPECT_EQ(b.rec.instantiated.back().ownerActor, cheatActor);
}

TEST_F(ObjectTest, ObjectsPerPlayerAreCapped) {
  server_.Stop();
  server::ServerOptions options;
  options.maxObjectsPerPlayer = 2;
  StartServer(options);
  TestClient& a = AddClient("Ann");
  Connect(a);
  Create(a, "Crowded");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a.service.Instantiate(Car()).has_value());
  ASSERT_TRUE(PumpUntil([&] { return a.rec.destroyed.size() == 1; }));
  EXPECT_EQ(a.rec.destroyed.front().viewId, 1003);
  EXPECT_EQ(a.rec.failures.front().code, static_cast<std::int16_t>(ErrorCode::LimitExceeded));
  EXPECT_EQ(a.service.Objects().size(), 2u);
}

}  // namespace
}  // namespace gh::testing
