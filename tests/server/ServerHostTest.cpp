/*
 * Runs one scenario over loopback for several host settings: open a ServerHost, connect 24
 * clients, then pass messages both ways. A single pump lambda drives it all from the test thread,
 * servicing the host and then each client, and fills the tallies that the checks read. Every
 * connection must be seen before anything is sent, because the ids reported on connect are the
 * targets of the shared packet. One ten-second deadline covers both waiting loops.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NetClient.h"
#include "server/ServerHost.h"

namespace gh::server {
namespace {

using Clock = std::chrono::steady_clock;

struct HostCase {
  const char* name;
  HostSettings settings;
  std::size_t hosts;  // expected
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const HostCase& c, std::ostream* os) {
  *os << c.name;
}

class ServerHostTest : public ::testing::TestWithParam<HostCase> {};

// Past one ENet host's 4,095 peers, or when more hosts are asked for, the clients are spread
// over several hosts on one port, each read and sent on its own thread: each client keeps
// its host, ids name the host, what every client sends reaches the handler, and one shared
// packet reaches them all.
TEST_P(ServerHostTest, ClientsShareOnePortOverSeveralHosts) {
  ServerHost host;
  ASSERT_TRUE(host.Open(GetParam().settings));
  ASSERT_EQ(host.HostCount(), GetParam().hosts);
  ServerHost intruder;
  // Port 0 lets the system pick a free port, so the one in use is read back from the host.
  EXPECT_FALSE(intruder.Open({.bind = "127.0.0.1", .port = host.Port(), .maxClients = 9000}))
      << "a held port is refused, as for a single host";

  constexpr int kClients = 24;
  std::vector<std::unique_ptr<net::NetClient>> clients;
  std::vector<int> received(kClients, 0);
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<net::NetClient>());
    ASSERT_TRUE(clients.back()->Connect("127.0.0.1", host.Port(), {}));
  }
  std::vector<ClientId> ids;
  std::set<ClientId> heardFrom;
  auto pump = [&] {
    host.Service([&](const HostEvent& ev) {
      if (ev.kind == HostEvent::Kind::Connected) ids.push_back(ev.client);
      if (ev.kind == HostEvent::Kind::Received && ev.data.size() == 2 && ev.data[0] == 7) {
        heardFrom.insert(ev.client);
      }
    });
    for (int i = 0; i < kClients; ++i) {
      clients[i]->Service([&, i](const net::NetClientEvent& ev) {
        if (ev.kind == net::NetClientEvent::Kind::Received) ++received[i];
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (ids.size() < kClients && Clock::now() < deadline) pump();
  // An ASSERT, because ids.back() and the sends below need the full list.
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kClients));
  std::set<ClientId> hostsUsed;
  // Dividing an id by the stride gives the number of the host that holds the client.
  for (ClientId id : ids) hostsUsed.insert(id / kClientIdStride);
  if (GetParam().hosts > 1) {
    // The kernel decides the spread, so only more than one host can be demanded, not all of them.
    EXPECT_GT(hostsUsed.size(), 1u) << "the kernel spreads clients over the hosts";
  }
  EXPECT_EQ(std::set<ClientId>(ids.begin(), ids.end()).size(), ids.size());

  for (int i = 0; i < kClients; ++i) {
    const std::vector<std::uint8_t> hello = {7, static_cast<std::uint8_t>(i)};
    ASSERT_TRUE(clients[i]->Send(hello, true));
    clients[i]->Flush();
  }
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  host.SendShared(ids, 0, bytes, true);
  host.Flush();
  auto all = [&] {
    for (int n : received) {
      if (n == 0) return false;
    }
    return heardFrom.size() == ids.size();
  };
  while (!all() && Clock::now() < deadline) pump();
  EXPECT_EQ(heardFrom, std::set<ClientId>(ids.begin(), ids.end()));
  // The loop stops once each client has at least one message, so a count of exactly 1 also catches
  // duplicates that had arrived by then.
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(received[i], 1) << "client " << i;
  EXPECT_NE(host.AddressOf(ids.back()), "?");
  host.Close(0);
  EXPECT_FALSE(host.IsOpen());
}

// The first count rounds up: (9000 + 4095 - 1) / 4095 gives 3, as two hosts hold only 8,190 peers.
// The case names become part of the test names, so they stay alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ServerHostTest,
    ::testing::Values(
        HostCase{"PastOneHostsPeers",
                 {.bind = "127.0.0.1", .port = 0, .maxClients = 9000},
                 (9000 + kPeersPerHost - 1) / kPeersPerHost},
        HostCase{"AskedFor", {.bind = "127.0.0.1", .port = 0, .maxClients = 100, .hosts = 4}, 4},
        HostCase{"One", {.bind = "127.0.0.1", .port = 0, .maxClients = 100}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh::server
