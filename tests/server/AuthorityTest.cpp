// The server drops clients that send malformed data, speak out of turn or flood it, and
// keeps serving everyone else.
#include "Loopback.h"

namespace gh::testing {
namespace {

class AuthorityTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    StartServer();
  }
  // Sends `bytes` from a fresh raw client and waits until the server drops it.
  std::uint32_t DroppedWith(const std::vector<std::uint8_t>& bytes, bool login = true) {
    RawClient& raw = AddRaw();
    EXPECT_TRUE(PumpUntil([&] { return raw.connected; }));
    if (login) {
      raw.Send(net::Hello{"1", "eu", "Raw", {}});
      EXPECT_TRUE(PumpUntil([&] { return raw.Find<net::Welcome>() != nullptr; }));
    }
    raw.client.Send(bytes, true);
    EXPECT_TRUE(PumpUntil([&] { return raw.disconnectData.has_value(); }));
    return raw.disconnectData.value_or(0);
  }
};

TEST_F(AuthorityTest, MalformedOrOutOfTurnMessagesDropTheClient) {
  TestClient& bystander = AddClient("Bystander");
  Connect(bystander);
  Create(bystander, "Still Here");

  const auto malformed = static_cast<std::uint32_t>(DisconnectCause::MalformedData);
  std::vector<std::uint8_t> truncated =
      net::Codec::Encode(net::CreateRoom{"Room", GameRoomOptions()});
  truncated.resize(truncated.size() / 2);
  EXPECT_EQ(DroppedWith({0xde, 0xad, 0xbe, 0xef, 0x00}), malformed);
  EXPECT_EQ(DroppedWith(truncated), malformed);
  EXPECT_EQ(DroppedWith(net::Codec::Encode(net::JoinRoom{"x"}), /*login=*/false), malformed);
  EXPECT_EQ(DroppedWith(net::Codec::Encode(net::Hello{"1", "eu", "again", {}})), malformed);
  EXPECT_EQ(DroppedWith(net::Codec::Encode(net::Welcome{"eu", 20})), malformed);

  std::vector<std::uint8_t> future = net::Codec::Encode(net::Hello{"1", "eu", "Future", {}});
  future[2] = net::kProtocolVersion + 1;
  EXPECT_EQ(DroppedWith(future, /*login=*/false),
            static_cast<std::uint32_t>(DisconnectCause::ProtocolMismatch));

  EXPECT_EQ(server_.Stats().kicks, 5u);
  // The server lives on and the room is untouched.
  TestClient& later = AddClient("Later");
  Connect(later);
  Join(later, "Still Here");
  EXPECT_EQ(later.service.PlayerList().size(), 2u);
}

TEST_F(AuthorityTest, FloodingClientsAreDropped) {
  TestClient& a = AddClient("Ann");
  Connect(a);
  Create(a, "Flood Zone");
  RawClient& flood = AddRaw();
  ASSERT_TRUE(PumpUntil([&] { return flood.connected; }));
  flood.Send(net::Hello{"1", "eu", "Flood", {}});
  flood.Send(net::JoinRoom{"Flood Zone"});
  ASSERT_TRUE(PumpUntil([&] { return flood.Find<net::JoinedRoom>() != nullptr; }));
  for (int i = 0; i < 500; ++i) flood.Send(net::RaiseEvent{1, ReceiverGroup::Others, 0, {}});
  ASSERT_TRUE(PumpUntil([&] { return flood.disconnectData.has_value(); }));
  EXPECT_EQ(*flood.disconnectData, static_cast<std::uint32_t>(DisconnectCause::Flooding));
  ASSERT_TRUE(PumpUntil([&] { return a.rec.left.size() == 1; }));
  // A got at most the events within the burst, then the flooder was gone.
  EXPECT_LE(a.rec.events.size(), 120u);
  EXPECT_TRUE(a.service.InRoom());
}

TEST_F(AuthorityTest, ClientsThatNeverLogInAreDropped) {
  server_.Stop();
  server::ServerOptions options;
  options.loginTimeoutMs = 100;
  StartServer(options);
  RawClient& idle = AddRaw();
  ASSERT_TRUE(PumpUntil([&] { return idle.disconnectData.has_value(); }));
  EXPECT_EQ(*idle.disconnectData, static_cast<std::uint32_t>(DisconnectCause::LoginTimeout));
}

}  // namespace
}  // namespace gh::testing
