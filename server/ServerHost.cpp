#include "server/ServerHost.h"

#include <enet/enet.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/EnetRuntime.h"
#include "platform/net/WireFormat.h"

#if defined(__unix__) || defined(__APPLE__)
#include <poll.h>
#include <sys/socket.h>
#endif

namespace gh::server {
namespace {

// Large socket buffers so a burst of datagrams between two polls is never dropped.
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// ENet walks every peer slot on each send pass, used or not. The host shows it only as many
// slots as the busiest moment so far needed: grown in steps, with room for a burst of
// connections (ENet accepts up to 256 datagrams per read), up to what was allocated.
constexpr std::size_t kPeerWindowStep = 512;
constexpr std::size_t kPeerWindowHeadroom = 300;
constexpr std::size_t kMaxPeersPerHost = ENET_PROTOCOL_MAXIMUM_PEER_ID;

#if defined(SO_REUSEPORT)
constexpr bool kCanSharePort = true;
#else
constexpr bool kCanSharePort = false;
#endif

bool ResolveBind(const std::string& bind, std::uint16_t port, ENetAddress& address) {
  address = {};
  address.port = port;
  if (bind.empty() || bind == "0.0.0.0") {
    address.host = ENET_HOST_ANY;
    return true;
  }
  if (enet_address_set_host_ip(&address, bind.c_str()) == 0 ||
      enet_address_set_host(&address, bind.c_str()) == 0) {
    return true;
  }
  Log::Error("server: cannot resolve bind address ", bind);
  return false;
}

// The port the group of hosts will share: bound once without sharing, so a port another
// program (or another server) holds is refused as it would be for a single host, and port 0
// becomes a free one.
bool ClaimPort(ENetAddress& address) {
  const ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (probe == ENET_SOCKET_NULL) return false;
  bool ok = enet_socket_bind(probe, &address) == 0;
  ENetAddress bound{};
  if (ok && enet_socket_get_address(probe, &bound) == 0) address.port = bound.port;
  enet_socket_destroy(probe);
  return ok;
}

}  // namespace

ServerHost::~ServerHost() {
  Close(0);
}

bool ServerHost::Open(const HostSettings& settings) {
  if (!net::EnsureEnet()) return false;
  const std::size_t wanted = std::max<std::size_t>(settings.maxClients, 1);
  std::size_t count = 1;
  std::size_t peersEach = std::min(wanted, kMaxPeersPerHost);
  if (wanted > kMaxPeersPerHost || settings.hosts > 1) {
    if (kCanSharePort) {
      count = std::max((wanted + kPeersPerHost - 1) / kPeersPerHost, settings.hosts);
      // The kernel spreads clients by a hash of their address, so no host gets exactly its
      // share: each has a tenth more slots than an even split, up to ENet's limit.
      const std::size_t share = (wanted + count - 1) / count;
      peersEach = std::min(kMaxPeersPerHost, share + share / 10 + 64);
    } else {
      Log::Warning("server: this system cannot share a port between sockets; at most ",
                   kMaxPeersPerHost, " clients");
    }
  }
  if (!OpenHosts(settings, count, peersEach)) {
    DestroyHosts();
    return false;
  }
  peerTimeoutMs_ = settings.peerTimeoutMs;
  workers_ = std::make_unique<HostWorkers>(hosts_.size());
  return true;
}

bool ServerHost::OpenHosts(const HostSettings& settings, std::size_t count, std::size_t peersEach) {
  ENetAddress address{};
  if (!ResolveBind(settings.bind, settings.port, address)) return false;
  if (count > 1 && !ClaimPort(address)) {
    Log::Error("server: cannot bind ", settings.bind, ":", settings.port);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // A lone host binds as ENet does; a shared port needs the option set before the bind.
    ENetHost* host =
        enet_host_create(count == 1 ? &address : nullptr, peersEach, net::kChannelCount, 0, 0);
    bool ok = host != nullptr;
#if defined(SO_REUSEPORT)
    if (ok && count > 1) {
      const int on = 1;
      ok = setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0 &&
           enet_socket_bind(host->socket, &address) == 0;
    }
#endif
    if (!ok) {
      if (host != nullptr) enet_host_destroy(host);
      Log::Error("server: cannot bind ", settings.bind, ":", settings.port);
      return false;
    }
    host->maximumPacketSize = settings.maxPacketBytes;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    Endpoint endpoint;
    endpoint.host = host;
    endpoint.allocatedPeers = host->peerCount;
    host->peerCount = std::min(endpoint.allocatedPeers, kPeerWindowStep);
    hosts_.push_back(endpoint);
    if (i == 0) {
      ENetAddress bound{};
      enet_socket_get_address(host->socket, &bound);
      port_ = bound.port;
      address.port = bound.port;
    }
  }
  if (count > 1) {
    Log::Info("server: ", count, " hosts of ", peersEach, " clients share port ", port_,
              ", each on a thread of its own");
  }
  return true;
}

void ServerHost::DestroyHosts() {
  workers_.reset();
  for (Endpoint& e : hosts_) {
    for (Pending& p : e.events) {
      if (p.packet != nullptr) enet_packet_destroy(p.packet);
    }
    e.host->peerCount = e.allocatedPeers;  // ENet frees what it allocated
    enet_host_destroy(e.host);
  }
  hosts_.clear();
  port_ = 0;
}

void ServerHost::Close(std::uint32_t cause) {
  if (hosts_.empty()) return;
  for (Endpoint& e : hosts_) {
    for (std::size_t i = 0; i < e.host->peerCount; ++i) {
      ENetPeer& peer = e.host->peers[i];
      if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(&peer, cause);
    }
    enet_host_flush(e.host);
  }
  DestroyHosts();
}

std::uint64_t ServerHost::BytesSent() const {
  std::uint64_t sent = 0;
  for (const Endpoint& e : hosts_) sent += e.host->totalSentData;
  return sent;
}

void ServerHost::WaitReadable(std::uint32_t timeoutMs) {
  if (hosts_.empty()) return;
  if (hosts_.size() == 1) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    enet_socket_wait(hosts_[0].host->socket, &condition, timeoutMs);
    return;
  }
#if defined(__unix__) || defined(__APPLE__)
  std::vector<pollfd> fds;
  fds.reserve(hosts_.size());
  for (const Endpoint& e : hosts_) fds.push_back({e.host->socket, POLLIN, 0});
  poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
#endif
}

void ServerHost::Service(const std::function<void(const HostEvent&)>& handler) {
  if (hosts_.empty()) return;
  workers_->Run([this](std::size_t index) { ReadHost(index); });
  for (std::size_t i = 0; i < hosts_.size(); ++i) Deliver(i, handler);
}

void ServerHost::ReadHost(std::size_t index) {
  // Every enet_host_service call walks all peer slots twice (to send), so it is called
  // once per read of the socket, and the events it queued are taken with check_events.
  // Another round is needed only when the read may have stopped short: ENet reads at most
  // 256 datagrams per call, and it returns early on a connection or disconnection.
  constexpr std::uint32_t kDatagramsPerCall = 256;
  Endpoint& e = hosts_[index];
  ENetEvent ev;
  for (int round = 0; round < 256; ++round) {
    const std::uint32_t receivedBefore = e.host->totalReceivedPackets;
    int result = enet_host_service(e.host, &ev, 0);
    const std::uint32_t received = e.host->totalReceivedPackets - receivedBefore;
    bool stoppedEarly = false;
    while (result > 0) {
      stoppedEarly = stoppedEarly || ev.type != ENET_EVENT_TYPE_RECEIVE;
      Keep(e, index, ev);
      result = enet_host_check_events(e.host, &ev);
    }
    if (received < kDatagramsPerCall && !stoppedEarly) break;
  }
}

void ServerHost::Keep(Endpoint& e, std::size_t index, ENetEvent& ev) {
  Pending out;
  out.client = static_cast<ClientId>(index) * kClientIdStride + ev.peer->incomingPeerID;
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
      ++e.connectedPeers;
      if (e.connectedPeers + kPeerWindowHeadroom > e.host->peerCount) {
        e.host->peerCount = std::min(e.allocatedPeers, e.host->peerCount + kPeerWindowStep);
      }
      // Silent clients are dropped after the timeout; states never throttle down. Set here,
      // on the host's thread, while the peer is surely the one that connected.
      enet_peer_timeout(ev.peer, 0, peerTimeoutMs_, peerTimeoutMs_);
      enet_peer_ping_interval(ev.peer, net::PingIntervalMs(peerTimeoutMs_));
      enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
      out.kind = HostEvent::Kind::Connected;
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      out.kind = HostEvent::Kind::Received;
      out.channel = ev.channelID;
      out.packet = ev.packet;
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (e.connectedPeers > 0) --e.connectedPeers;
      out.kind = HostEvent::Kind::Disconnected;
      // ENet reports a silent peer with data 0; a polite disconnect carries its cause.
      out.timedOut = ev.data == 0;
      break;
    case ENET_EVENT_TYPE_NONE:
      return;
  }
  e.events.push_back(out);
}

void ServerHost::Deliver(std::size_t index, const std::function<void(const HostEvent&)>& handler) {
  std::vector<Pending> events;
  events.swap(hosts_[index].events);
  std::size_t next = 0;
  // A handler may close the host (which frees what is still kept), so it is checked after
  // each event; what is left then is freed here.
  for (; next < events.size() && index < hosts_.size(); ++next) {
    const Pending& p = events[next];
    HostEvent out;
    out.kind = p.kind;
    out.client = p.client;
    out.channel = p.channel;
    out.timedOut = p.timedOut;
    if (p.packet != nullptr) out.data = {p.packet->data, p.packet->dataLength};
    handler(out);
    if (p.packet != nullptr) enet_packet_destroy(p.packet);
  }
  for (; next < events.size(); ++next) {
    if (events[next].packet != nullptr) enet_packet_destroy(events[next].packet);
  }
  if (index < hosts_.size() && hosts_[index].events.empty()) {
    events.clear();
    hosts_[index].events.swap(events);  // keeps the capacity for the next read
  }
}

void ServerHost::Flush() {
  if (hosts_.empty()) return;
  workers_->Run([this](std::size_t index) { enet_host_flush(hosts_[index].host); });
}

ENetPeer* ServerHost::Peer(ClientId client) const {
  const std::size_t index = client / kClientIdStride;
  const std::size_t slot = client % kClientIdStride;
  if (index >= hosts_.size() || slot >= hosts_[index].host->peerCount) return nullptr;
  ENetPeer* peer = &hosts_[index].host->peers[slot];
  return peer->state == ENET_PEER_STATE_CONNECTED ? peer : nullptr;
}

void ServerHost::Send(ClientId client, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                      bool reliable) {
  SendShared(std::span<const ClientId>(&client, 1), channel, bytes, reliable);
}

void ServerHost::SendShared(std::span<const ClientId> clients, std::uint8_t channel,
                            std::span<const std::uint8_t> bytes, bool reliable) {
  if (hosts_.empty() || clients.empty()) return;
  const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  // One packet per host: each host's thread frees the packets its peers hold, and a
  // reference count touched from two threads would race.
  for (std::size_t index = 0; index < hosts_.size(); ++index) {
    ENetPacket* packet = nullptr;
    for (ClientId c : clients) {
      if (c / kClientIdStride != index) continue;
      ENetPeer* peer = Peer(c);
      if (peer == nullptr) continue;
      if (packet == nullptr) packet = enet_packet_create(bytes.data(), bytes.size(), flags);
      if (packet == nullptr) return;
      // On success ENet holds a reference to the packet; on failure nothing changes.
      enet_peer_send(peer, channel, packet);
    }
    // Nobody took it: it is still ours to free.
    if (packet != nullptr && packet->referenceCount == 0) enet_packet_destroy(packet);
  }
}

void ServerHost::Disconnect(ClientId client, std::uint32_t cause) {
  if (ENetPeer* peer = Peer(client)) enet_peer_disconnect_later(peer, cause);
}

std::string ServerHost::AddressOf(ClientId client) const {
  const std::size_t index = client / kClientIdStride;
  const std::size_t slot = client % kClientIdStride;
  if (index >= hosts_.size() || slot >= hosts_[index].host->peerCount) return "?";
  const ENetPeer& peer = hosts_[index].host->peers[slot];
  char ip[64] = {};
  if (enet_address_get_host_ip(&peer.address, ip, sizeof ip) != 0) return "?";
  return std::string(ip) + ":" + std::to_string(peer.address.port);
}

std::uint64_t ServerHost::PacketsSent() const {
  std::uint64_t sent = 0;
  for (const Endpoint& e : hosts_) sent += e.host->totalSentPackets;
  return sent;
}

}  // namespace gh::server
