// Logging in to a region with a game version, the refusals at login, and what clients
// hear when the server stops or they go silent.
#include "Loopback.h"

namespace gh::testing {
namespace {

class ConnectionTest : public LoopbackTest {};

TEST_F(ConnectionTest, ConnectsToTheChosenRegionWithItsVersion) {
  // No cleanup is needed at the end of a test: TearDown destroys the clients and stops the server.
  StartServer();
  TestClient& c = AddClient("Driver", "usw", "1");
  EXPECT_EQ(c.service.State(), ClientState::Disconnected);
  Connect(c);
  // The counter, not only the state, is checked, so a callback that came twice would show up here.
  EXPECT_EQ(c.rec.connectedToMaster, 1);
  EXPECT_EQ(c.service.CurrentRegion(), "usw");
  EXPECT_EQ(c.service.State(), ClientState::ConnectedToMaster);
  // Connecting again while connected changes nothing.
  EXPECT_FALSE(c.service.ConnectToRegion("eu"));
  EXPECT_EQ(c.service.CurrentRegion(), "usw");
}

TEST_F(ConnectionTest, EmptyRegionMeansEurope) {
  StartServer();
  TestClient& c = AddClient("Driver", "");
  Connect(c);
  EXPECT_EQ(c.service.CurrentRegion(), "eu");
}

struct RefusalCase {
  const char* name;
  std::string region;
  std::string clientVersion;
  std::string serverVersion;
  DisconnectCause expected;
};

TEST_F(ConnectionTest, LoginRefusalsReportTheirCause) {
  const std::vector<RefusalCase> cases = {
      {"region not in the table", "xx", "1", "", DisconnectCause::UnknownRegion},
      {"game version differs from the server's", "eu", "1", "2",
       DisconnectCause::GameVersionMismatch},
  };
  // Each case gets its own server and client, since the required version is an option given at
  // server start.
  for (const RefusalCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    server::ServerOptions options;
    options.requiredGameVersion = rc.serverVersion;
    StartServer(options);
    TestClient& c = AddClient("Driver", rc.region, rc.clientVersion);
    // The call itself succeeds even for a login that will be refused: the refusal is the server's
    // answer and arrives only through pumping.
    ASSERT_TRUE(c.service.ConnectUsingSettings());
    ASSERT_TRUE(PumpUntil([&] { return c.rec.disconnected.has_value(); }));
    EXPECT_EQ(*c.rec.disconnected, rc.expected);
    EXPECT_EQ(c.rec.connectedToMaster, 0);
    EXPECT_EQ(c.service.State(), ClientState::Disconnected);
    // Exactly 1 in both passes, so the count has to begin again with each server start.
    EXPECT_EQ(server_.Stats().refusals, 1u);
    // Destroys the client, so c must not be used past this point. Otherwise the next pass would go
    // on pumping it alongside the new one.
    clients_.clear();
    // Frees the port, which StartServer reuses for the next case.
    server_.Stop();
  }
}

TEST_F(ConnectionTest, NoServerMeansConnectFailed) {
  // Started only to obtain a real port number: port_ keeps it after the stop, and Settings()
  // copies it into the client.
  StartServer();
  server_.Stop();  // the port is free again and nobody answers
  NetworkSettings s = Settings();
  // Shorter than the fixture's 2000 ms, so that giving up takes less time. The client is built by
  // hand because AddClient takes no settings.
  s.peerTimeoutMs = 300;
  clients_.push_back(std::make_unique<TestClient>(s));
  TestClient& c = *clients_.back();
  ASSERT_TRUE(c.service.ConnectUsingSettings());
  ASSERT_TRUE(PumpUntil([&] { return c.rec.disconnected.has_value(); }));
  EXPECT_EQ(*c.rec.disconnected, DisconnectCause::ConnectFailed);
}

TEST_F(ConnectionTest, ServerStopIsReportedAndClientsReconnectAfterRestart) {
  StartServer();
  TestClient& a = AddClient("Ann");
  Connect(a);
  Create(a, "Room Before Restart");
  server_.Stop();
  ASSERT_TRUE(PumpUntil([&] { return a.rec.disconnected.has_value(); }));
  EXPECT_EQ(*a.rec.disconnected, DisconnectCause::ServerShutdown);
  // Losing the server while in a room is reported as leaving the room too, not only as a
  // disconnect.
  EXPECT_EQ(a.rec.leftRoom, 1);
  EXPECT_FALSE(a.service.InRoom());

  StartServer();  // same port
  Connect(a);
  // The recorder is never reset, so this is the first login plus the one after the restart.
  EXPECT_EQ(a.rec.connectedToMaster, 2);
  JoinLobby(a);
  EXPECT_TRUE(a.rec.MergedRooms().empty());  // the old room died with the old server
}

TEST_F(ConnectionTest, DisconnectIsImmediateAndReported) {
  StartServer();
  TestClient& a = AddClient("Ann");
  Connect(a);
  a.service.Disconnect();
  // Read before any pumping, so Disconnect must change the state by itself. The callback and the
  // server's own client count are given time to follow.
  EXPECT_EQ(a.service.State(), ClientState::Disconnected);
  ASSERT_TRUE(PumpUntil([&] { return a.rec.disconnected.has_value(); }));
  EXPECT_EQ(*a.rec.disconnected, DisconnectCause::ClientRequest);
  ASSERT_TRUE(PumpUntil([&] { return server_.Stats().clients == 0; }));
  Connect(a);  // and the same service connects again at once
}

TEST_F(ConnectionTest, EmbeddedServerRunsOnItsOwnThread) {
  // Separate from the fixture's server_, which is not started in this test. Pumping moves only the
  // client along; the embedded server has to answer from its own thread.
  server::Server embedded;  // as the game starts it when no server is configured
  server::ServerOptions options;
  options.bind = "127.0.0.1";
  options.port = 0;
  ASSERT_TRUE(embedded.StartInBackground(options));
  NetworkSettings s = Settings();
  // The port was asked for as 0, so the real one is known only after the start. The fixture's
  // port_ is still 0 here and must be replaced.
  s.serverPort = embedded.Port();
  clients_.push_back(std::make_unique<TestClient>(s));
  TestClient& a = *clients_.back();
  a.service.SetNickName("Host");
  Connect(a);
  Create(a, "Embedded Room");
  EXPECT_EQ(embedded.Stats().rooms, 1u);
  embedded.Stop();
  ASSERT_TRUE(PumpUntil([&] { return a.rec.disconnected.has_value(); }));
  EXPECT_EQ(*a.rec.disconnected, DisconnectCause::ServerShutdown);
}

TEST(ServerOptionsTest, ParsesTheCommandLine) {
  const std::vector<std::string_view> ok = {"--port",      "0", "--bind",      "127.0.0.1",
                                            "--max-rooms", "5", "--log-level", "warning",
                                            "--hosts",     "4"};
  const server::ParsedArgs parsed = server::ParseServerArgs(ok);
  ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
  // Port 0 is accepted, and the tests rely on it to be given any free port.
  EXPECT_EQ(parsed.options->port, 0);
  EXPECT_EQ(parsed.options->bind, "127.0.0.1");
  EXPECT_EQ(parsed.options->maxRooms, 5u);
  EXPECT_EQ(parsed.options->logLevel, LogLevel::Warning);
  EXPECT_EQ(parsed.options->hosts, 4u);
  EXPECT_EQ(server::ServerOptions{}.hosts, 0u) << "by default as many hosts as clients need";

  // 70000 is above 65535, the highest port number. A host count of 0 is refused when given,
  // although it is the default when the option is left out. The rest are a missing value, values
  // that are not a number or a known level, and an unknown option.
  const std::vector<std::vector<std::string_view>> bad = {
      {"--port", "70000"}, {"--port"},        {"--max-rooms", "x"},
      {"--hosts", "0"},    {"--hosts", "65"}, {"--log-level", "loud"},
      {"--what", "1"}};
  for (const auto& args : bad) {
    const server::ParsedArgs r = server::ParseServerArgs(args);
    EXPECT_FALSE(r.options.has_value());
    // A refusal has to come with a text, as options being absent does not tell which argument was
    // wrong.
    EXPECT_FALSE(r.error.empty());
  }
  // Help is a flag of its own, so a caller can tell it from an error.
  EXPECT_TRUE(server::ParseServerArgs(std::vector<std::string_view>{"--help"}).help);
}

TEST(NetworkSettingsTest, ParsesServerAddresses) {
  const auto s = NetworkSettings::FromAddress("127.0.0.1:27450");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->serverHost, "127.0.0.1");
  EXPECT_EQ(s->serverPort, 27450);
  // Among these are an address without a colon, one without a port, one without a host, ports
  // outside 1 to 65535, and digits followed by other text.
  for (const char* bad : {"", "host", "host:", ":80", "host:0", "host:99999", "host:12x"}) {
    EXPECT_FALSE(NetworkSettings::FromAddress(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace gh::testing
