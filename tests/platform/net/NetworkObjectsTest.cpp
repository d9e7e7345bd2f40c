// Networked objects in the scene: an own object spawns at once with a view that is mine,
// the others spawn a copy bearing the template's name with the owner's identity, copies go
// when the owner destroys its object or leaves, a paused queue holds creation across a
// scene load, and every callback arrives on the main thread inside a frame.
#include <gtest/gtest.h>

#include <set>

#include "NetworkPeer.h"

namespace gh::test {
namespace {

using net::Value;

class NetworkObjectsTest : public NetworkPeerTest {};

TEST_F(NetworkObjectsTest, OwnObjectSpawnsAtOnceAndTheOthersGetACopyWithItsIdentity) {
  Peer& a = AddPeer("Alice");
  Peer& b = AddPeer("Bob");
  EnterRoom(a, "Objects", true);
  EnterRoom(b, "Objects", false);
  const glm::vec3 at{4.f, 1.f, -2.5f};
  const glm::quat facing = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));

  Object* mine = a.net->InstantiateObject("Cars/Coupe", at, facing, 0, {Value(7), Value(0.5f)});
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->Name(), "Coupe");
  const NetworkView* myView = mine->GetComponent<NetworkView>();
  ASSERT_NE(myView, nullptr);
  EXPECT_TRUE(myView->IsMine());
  EXPECT_EQ(myView->ViewID(), 1001);
  EXPECT_EQ(mine->GetComponent<AwakeProbe>()->viewAtAwake, 1001);  // identity before Awake
  EXPECT_EQ(a.net->FindView(1001), myView);

  ASSERT_TRUE(PumpUntil([&] { return b.Coupes().size() == 1; }));
  Object* copy = b.Coupes().front();
  const NetworkView* view = copy->GetComponent<NetworkView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsMine());
  EXPECT_FALSE(copy->GetComponent<AwakeProbe>()->mineAtAwake);
  EXPECT_EQ(view->ViewID(), 1001);
  EXPECT_EQ(view->OwnerActorNumber(), 1);
  ASSERT_NE(view->Owner(), nullptr);
  EXPECT_EQ(view->Owner()->nickname, "Alice");
  ASSERT_EQ(view->InstantiationData().size(), 2u);
  EXPECT_EQ(view->InstantiationData()[0].AsInt(), 7);
  EXPECT_EQ(view->InstantiationData()[1].AsFloat(), 0.5f);
  EXPECT_EQ(view->Group(), 0);
  EXPECT_NEAR(glm::distance(copy->GetTransform().Position(), at), 0.f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(copy->GetTransform().Rotation(), facing)), 1.f, 1e-5f);
  EXPECT_TRUE(a.Coupes().size() == 1);  // the creator did not get a second copy

  for (Peer* p : {&a, &b}) {
    EXPECT_GT(p->probe.calls, 0);
    EXPECT_EQ(p->probe.outsideFrame, 0);
    EXPECT_EQ(p->probe.otherThread, 0);
  }
}

TEST_F(NetworkObjectsTest, CopiesGoWhenTheOwnerDestroysItsObjectOrLeaves) {
  Peer& a = AddPeer("Alice");
  Peer& b = AddPeer("Bob");
  EnterRoom(a, "Leaving", true);
  EnterRoom(b, "Leaving", false);
  Object* first = a.net->InstantiateObject("Cars/Coupe", {}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(a.net->InstantiateObject("Cars/Coupe", {5.f, 0.f, 0.f}, glm::quat(1, 0, 0, 0)),
            nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return b.Coupes().size() == 2; }));

  // Destroying one's own copy removes it for everyone.
  a.ActiveScene().Destroy(*first);
  ASSERT_TRUE(PumpUntil([&] { return b.Coupes().size() == 1; }));
  EXPECT_EQ(b.Coupes().front()->GetComponent<NetworkView>()->ViewID(), 1002);

  // Leaving takes the rest: gone on the other side, and the owner's own copy goes too.
  ASSERT_TRUE(a.net->LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return b.Coupes().empty() && a.Coupes().empty(); }));
  EXPECT_EQ(b.probe.destroyed.size(), 2u);
}

TEST_F(NetworkObjectsTest, APausedQueueHoldsCreationAcrossASceneLoad) {
  Peer& a = AddPeer("Alice");
  Peer& late = AddPeer("Late");
  EnterRoom(a, "Late joiners", true);
  ASSERT_NE(a.net->InstantiateObject("Cars/Coupe", {1.f, 2.f, 3.f}, glm::quat(1, 0, 0, 0)),
            nullptr);
  // As the room browser does: pause on entering, then load the map.
  late.probe.whenJoinedRoom = [&] {
    late.net->SetMessageQueueRunning(false);
    late.engine.LoadScene("Pits");
  };
  EnterRoom(late, "Late joiners", false);
  ASSERT_TRUE(PumpUntil([&] { return late.net->HeldMessages() > 0; }));
  for (int i = 0; i < 10; ++i) PumpOnce();
  EXPECT_EQ(late.ActiveScene().Name(), "Pits");
  EXPECT_TRUE(late.Coupes().empty());
  EXPECT_TRUE(late.probe.instantiated.empty());

  late.net->SetMessageQueueRunning(true);
  ASSERT_TRUE(PumpUntil([&] { return late.Coupes().size() == 1; }));
  EXPECT_EQ(&late.Coupes().front()->GetScene(), &late.ActiveScene());
  EXPECT_FALSE(late.Coupes().front()->GetComponent<NetworkView>()->IsMine());
}

TEST_F(NetworkObjectsTest, StatesReachTheViewOfTheirObjectOnly) {
  Peer& a = AddPeer("Alice");
  Peer& b = AddPeer("Bob");
  Peer& c = AddPeer("Carol");
  EnterRoom(a, "States", true);
  EnterRoom(b, "States", false);
  EnterRoom(c, "States", false);
  NetworkView* mine = a.net->InstantiateObject("Cars/Coupe", {}, glm::quat(1, 0, 0, 0))
                          ->GetComponent<NetworkView>();
  ASSERT_TRUE(PumpUntil([&] { return b.Coupes().size() == 1 && c.Coupes().size() == 1; }));
  NetworkView* copy = b.Coupes().front()->GetComponent<NetworkView>();
  std::vector<std::vector<std::uint8_t>> received;
  copy->stateReceived.AddListener(
      [&](const NetworkState& s) { received.emplace_back(s.payload.begin(), s.payload.end()); });
  std::set<std::uint32_t> liveBatches;  // Carol's copy stays on: the server ticks it heard
  c.Coupes().front()->GetComponent<NetworkView>()->stateReceived.AddListener(
      [&](const NetworkState& s) { liveBatches.insert(s.serverTimeMs); });

  const std::vector<std::uint8_t> payload{1, 2, 3, 4};
  EXPECT_FALSE(copy->SendState(payload));  // not ours to send
  int pumps = 0;  // one state per ten pumps: the server drops a client that floods
  const auto sendEveryTenthPump = [&] {
    if (pumps++ % 10 == 0) {
      EXPECT_TRUE(mine->SendState(payload));
    }
  };
  ASSERT_TRUE(PumpUntil([&] {
    sendEveryTenthPump();
    return !received.empty();
  }));
  EXPECT_EQ(received.front(), payload);

  // A switched-off view neither sends nor hears: once two newer batches have reached the
  // live copy, the switched-off one has been sent at least one of them too.
  copy->SetEnabled(false);
  const std::size_t heard = received.size();
  const std::size_t liveBefore = liveBatches.size();
  ASSERT_TRUE(PumpUntil([&] {
    sendEveryTenthPump();
    return liveBatches.size() >= liveBefore + 2;
  }));
  EXPECT_EQ(received.size(), heard);
  EXPECT_TRUE(a.net->InRoom());
  mine->SetEnabled(false);
  EXPECT_FALSE(mine->SendState(payload));
}

TEST_F(NetworkObjectsTest, NothingIsSentWhenTheTemplateIsMissingOrNotInARoom) {
  Peer& a = AddPeer("Alice");
  EXPECT_EQ(a.net->InstantiateObject("Cars/Coupe", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EnterRoom(a, "Missing", true);
  EXPECT_EQ(a.net->InstantiateObject("Cars/Nothing", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_TRUE(a.net->Objects().empty());
  EXPECT_TRUE(a.Coupes().empty());
}

}  // namespace
}  // namespace gh::test
