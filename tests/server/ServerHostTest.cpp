#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/net/NetClient.h"
#include "server/ServerHost.h"

namespace gh::server {
namespace {

using Clock = std::chrono::steady_clock;

// Past one ENet host's 4,095 peers the clients are spread over several hosts on one port:
// each client keeps its host, ids name the host, and one shared packet reaches them all.
TEST(ServerHostTest, ManyClientsShareOnePortOverSeveralHosts) {
  ServerHost host;
  ASSERT_TRUE(host.Open({.bind = "127.0.0.1", .port = 0, .maxClients = 9000}));
  ASSERT_EQ(host.HostCount(), 3u);
  ServerHost intruder;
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
  auto pump = [&] {
    host.Service([&](const HostEvent& ev) {
      if (ev.kind == HostEvent::Kind::Connected) ids.push_back(ev.client);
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
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kClients));
  std::set<ClientId> hostsUsed;
  for (ClientId id : ids) hostsUsed.insert(id / kClientIdStride);
  EXPECT_GT(hostsUsed.size(), 1u) << "the kernel spreads clients over the hosts";
  EXPECT_EQ(std::set<ClientId>(ids.begin(), ids.end()).size(), ids.size());

  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  host.SendShared(ids, 0, bytes, true);
  host.Flush();
  auto all = [&] {
    for (int n : received) {
      if (n == 0) return false;
    }
    return true;
  };
  while (!all() && Clock::now() < deadline) pump();
  EXPECT_TRUE(all());
  EXPECT_NE(host.AddressOf(ids.back()), "?");
}

}  // namespace
}  // namespace gh::server
