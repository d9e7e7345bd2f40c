// The region table and its rules: the codes in order with their readable names, codes
// outside the table named "(Error!)", and such a code passed to the service as it is (the
// server refuses it; the listener logs why the connection ended).
#include <gtest/gtest.h>

#include "SessionRig.h"
#include "multiplayer/NetworkCallbacksListener.h"
#include "multiplayer/RegionTable.h"
#include "platform/net/Regions.h"

namespace gh::test {
namespace {

// Count, order, codes, names and indexes are checked together, so adding, removing or moving a
// region means editing this list too. Each code must also be known to the network layer.
TEST(RegionTable, ListsTheThirteenRegionsInOrder) {
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"eu", "Europe"},        {"ru", "Russia"},       {"asia", "Asia"},
      {"us", "USA, East"},     {"kr", "Korea"},        {"in", "India"},
      {"jp", "Japan"},         {"au", "Australia"},    {"cae", "Canada, East"},
      {"rue", "Russia, East"}, {"za", "South Africa"}, {"sa", "South America"},
      {"usw", "USA, West"}};
  ASSERT_EQ(RegionTable::Size(), expected.size());
  ASSERT_EQ(NetworkSessionManager::regions().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(RegionTable::All()[i].code, expected[i].first);
    EXPECT_EQ(RegionTable::All()[i].readableName, expected[i].second);
    // IndexOf returns an optional, so this comparison also fails when the code is not found at
    // all.
    EXPECT_EQ(RegionTable::IndexOf(expected[i].first), static_cast<int>(i));
    EXPECT_TRUE(net::IsKnownRegion(expected[i].first)) << "the server hosts every region";
  }
}

// Matching is exact: "EU" in upper case, "us " with a trailing space, the empty code and the name
// "europe" get the error text just as the unknown "xx" does.
TEST(RegionTable, ReadableNames) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"usw", "USA, West"}, {"eu", "Europe"},   {"cae", "Canada, East"}, {"xx", "(Error!)"},
      {"", "(Error!)"},     {"EU", "(Error!)"}, {"us ", "(Error!)"},     {"europe", "(Error!)"}};
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(NetworkSessionManager::ConvertFromRegionCodeToReadable(code), name) << code;
  }
  EXPECT_FALSE(RegionTable::IndexOf("xx").has_value());
}

TEST_F(SessionTest, ACodeOutsideTheTableIsPassedOnAndTheRefusalIsLogged) {
  NetworkSessionManager::SetRegion(engine_, "xx");
  EXPECT_EQ(NetworkSessionManager::GetRegion(engine_), "xx");  // kept as it is
  NetworkCallbacksListener& listener =
      engine_.ActiveScene()->CreateObject("Listener").AddComponent<NetworkCallbacksListener>();
  // Empty until the callback runs, so it serves both as the wait condition and as the recorded
  // cause.
  std::optional<net::DisconnectCause> cause;
  int connected = 0;
  listener.onDisconnected.Set([&](net::DisconnectCause c) { cause = c; });
  listener.onConnectedToMaster.Set([&] { ++connected; });
  // The log is static and may already hold such lines from earlier tests, so the count is taken
  // first and exactly one more is expected after the refusal.
  const std::size_t logged =
      Log::Count(LogLevel::Warning, "Disconnected from the server, reason: ");

  manager_->ConnectToMasterServer();
  EXPECT_EQ(net_->FixedRegion(), "xx");
  ASSERT_TRUE(PumpUntil([&] { return cause.has_value(); }));
  EXPECT_EQ(*cause, net::DisconnectCause::UnknownRegion);
  EXPECT_EQ(connected, 0);
  EXPECT_EQ(Log::Count(LogLevel::Warning, "Disconnected from the server, reason: "), logged + 1);
  // Unlike the count above, this one is absolute: an earlier line in the log with the same reason
  // would make it fail.
  EXPECT_EQ(Log::Count(LogLevel::Warning,
                       std::string("reason: ") + std::string(net::DisconnectCauseName(*cause))),
            1u);

  // Picking a region of the table and reconnecting works.
  NetworkSessionManager::SetRegion(engine_, "za");
  // The counter is still 0 after the refusal, so reaching 1 shows that this second attempt got
  // through.
  manager_->ReconnectToMasterServer();
  ASSERT_TRUE(PumpUntil([&] { return connected == 1; }));
  EXPECT_EQ(net_->CurrentRegion(), "za");
}

TEST_F(SessionTest, TheListenerForwardsTheBasicCallbacks) {
  NetworkCallbacksListener& listener =
      engine_.ActiveScene()->CreateObject("Listener").AddComponent<NetworkCallbacksListener>();
  std::vector<std::string> seen;
  listener.onConnectedToMaster.Set([&] { seen.push_back("master"); });
  listener.onJoinedLobby.Set([&] { seen.push_back("lobby"); });
  listener.onJoinedRoom.Set([&] { seen.push_back("room"); });
  listener.onJoinRandomFailed.Set([&](std::int16_t code, const std::string&) {
    seen.push_back("random " + std::to_string(code));
  });
  listener.onDisconnected.Set([&](net::DisconnectCause) { seen.push_back("disconnected"); });
  ConnectAndJoinLobby();
  // The server is fresh from SetUp and holds no room, so the request is sent successfully and its
  // failure comes back later through onJoinRandomFailed.
  ASSERT_TRUE(net_->JoinRandomRoom());
  // Each wait expects the exact number of entries so far, so one request is answered before the
  // next is sent and the order in the list is fixed.
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
  ASSERT_TRUE(net_->CreateRoom("Listener Room", {}));
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 4; }));
  net_->Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 5; }));
  const std::vector<std::string> expected = {
      "master", "lobby", "random " + std::to_string(static_cast<int>(net::ErrorCode::NoMatchFound)),
      "room", "disconnected"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace gh::test
