// A client that abuses the server cannot hurt the others: it cannot fill the server with
// rooms it leaves, and what it names itself or its rooms cannot forge the server's log.
#include <regex>

#include "Loopback.h"

namespace gh::testing {
namespace {

class AbuseTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    StartServer();
  }

  RawClient& LoggedIn(const std::string& nickname) {
    RawClient& raw = AddRaw();
    EXPECT_TRUE(PumpUntil([&] { return raw.connected; }));
    raw.Send(net::Hello{"1", "eu", nickname, {}});
    EXPECT_TRUE(PumpUntil([&] { return raw.Find<net::Welcome>() != nullptr; }));
    return raw;
  }

  template <typename T>
  static std::size_t Count(const RawClient& raw) {
    return static_cast<std::size_t>(
        std::count_if(raw.received.begin(), raw.received.end(),
                      [](const auto& m) { return std::holds_alternative<T>(m); }));
  }

  // Creates a hidden room and leaves it at once; the refusal code, or Ok (a client the
  // server dropped stops there: the callers check that it is still connected).
  ErrorCode CreateAndLeave(RawClient& raw, const std::string& name, std::uint32_t ttlMs) {
    const std::size_t joined = Count<net::JoinedRoom>(raw);
    const std::size_t failed = Count<net::OperationFailed>(raw);
    RoomOptions hidden;
    hidden.isVisible = false;
    hidden.emptyRoomTtlMs = ttlMs;
    raw.Send(net::CreateRoom{name, hidden});
    EXPECT_TRUE(PumpUntil([&] {
      return !raw.connected || Count<net::JoinedRoom>(raw) > joined ||
             Count<net::OperationFailed>(raw) > failed;
    }));
    if (!raw.connected) return ErrorCode::Ok;
    if (Count<net::OperationFailed>(raw) > failed) {
      const net::OperationFailed* last = nullptr;
      for (const auto& m : raw.received)
        if (const auto* f = std::get_if<net::OperationFailed>(&m)) last = f;
      return last->code;
    }
    const std::size_t left = Count<net::LeftRoom>(raw);
    raw.Send(net::LeaveRoom{});
    EXPECT_TRUE(PumpUntil([&] { return !raw.connected || Count<net::LeftRoom>(raw) > left; }));
    return ErrorCode::Ok;
  }

  // Creates and leaves rooms until the server refuses one (at most `tries`); the number
  // created before that, and the code of the refusal.
  std::pair<int, ErrorCode> FillUntilRefused(RawClient& raw, const std::string& prefix,
                                             std::uint32_t ttlMs, int tries = 40) {
    for (int i = 0; i < tries; ++i) {
      const ErrorCode code = CreateAndLeave(raw, prefix + std::to_string(i), ttlMs);
      if (code != ErrorCode::Ok || !raw.connected) return {i, code};
    }
    return {tries, ErrorCode::Ok};
  }
};

TEST_F(AbuseTest, AbandonedRoomsCountAgainstTheirCreatorUntilTheyClose) {
  RawClient& filler = LoggedIn("Filler");
  const auto [created, code] = FillUntilRefused(filler, "Hidden ", 1000);
  EXPECT_EQ(code, ErrorCode::LimitExceeded);
  EXPECT_TRUE(filler.connected) << "a refusal, not a kick";
  EXPECT_GE(created, 1);
  EXPECT_LT(created, 40);
  EXPECT_EQ(server_.Stats().rooms, static_cast<std::size_t>(created)) << "empty rooms stay";
  // Another player is not refused.
  TestClient& other = AddClient("Other");
  Connect(other);
  Create(other, "Open To All");
  // Once the abandoned rooms' time runs out they close and stop counting.
  ASSERT_TRUE(PumpUntil([&] { return server_.Stats().rooms == 1; }));
  EXPECT_EQ(CreateAndLeave(filler, "Again", 1000), ErrorCode::Ok);
}

TEST_F(AbuseTest, RoomsCreatedTooFastAreRefused) {
  // Rooms with no time to live close as their creator leaves: only the rate holds it back.
  RawClient& filler = LoggedIn("Quick");
  const auto [created, code] = FillUntilRefused(filler, "Flash ", 0, 200);
  EXPECT_EQ(code, ErrorCode::LimitExceeded);
  EXPECT_LT(created, 200);
  EXPECT_EQ(server_.Stats().rooms, 0u);
  EXPECT_TRUE(filler.connected) << "a refusal, not a kick";
}

TEST_F(AbuseTest, ControlCharactersInNamesAreRefusedAndNeverReachTheLog) {
  const std::size_t firstLine = Log::NextLineNumber();
  const std::string forged = "e\n[info] server: client 7 (admin) connected\x1b[31m";
  RawClient& forger = AddRaw();
  ASSERT_TRUE(PumpUntil([&] { return forger.connected; }));
  forger.Send(net::Hello{"1", "eu", forged, {}});
  ASSERT_TRUE(PumpUntil([&] { return forger.disconnectData.has_value(); }));
  ASSERT_NE(forger.Find<net::ConnectRefused>(), nullptr);
  EXPECT_EQ(forger.Find<net::ConnectRefused>()->code, ErrorCode::InvalidName);
  EXPECT_EQ(forger.Find<net::Welcome>(), nullptr);

  RawClient& player = LoggedIn("Plain");
  for (const net::Message& bad : {net::Message{net::SetNickname{"admin\r\nx"}},
                                  net::Message{net::CreateRoom{"room\x1b[2J", GameRoomOptions()}},
                                  net::Message{net::CreateRoom{"bell\x07", GameRoomOptions()}}}) {
    const std::size_t failed = Count<net::OperationFailed>(player);
    player.Send(bad);
    ASSERT_TRUE(PumpUntil([&] { return Count<net::OperationFailed>(player) > failed; }));
    EXPECT_EQ(std::get<net::OperationFailed>(player.received.back()).code, ErrorCode::InvalidName);
  }
  EXPECT_EQ(server_.Stats().rooms, 0u);
  EXPECT_TRUE(player.connected);

  for (const Log::Line& line : Log::Since(firstLine)) {
    EXPECT_EQ(line.text.find_first_of("\n\r\x1b\x07"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("client 7 (admin)"), std::string::npos) << line.text;
  }
}

TEST_F(AbuseTest, TheLogNamesEachConnectionByANumberNeverReused) {
  const std::size_t firstLine = Log::NextLineNumber();
  {
    RawClient& first = LoggedIn("First");
    first.client.Disconnect(1);
    ASSERT_TRUE(PumpUntil([&] { return server_.Stats().clients == 0; }));
  }
  LoggedIn("Second");
  const std::regex connected(R"(client (\d+) \((First|Second)\) connected)");
  std::map<std::string, std::string> numbers;
  for (const Log::Line& line : Log::Since(firstLine)) {
    std::smatch m;
    if (std::regex_search(line.text, m, connected)) numbers[m[2]] = m[1];
  }
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_NE(numbers["First"], numbers["Second"]);
}

}  // namespace
}  // namespace gh::testing
