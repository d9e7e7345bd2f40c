#include "server/ServerHost.h"

#include <enet/enet.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/EnetRuntime.h"
#include "platform/net/WireFormat.h"

namespace gh::server {
namespace {

// Large socket buffers so a burst of datagrams between two polls is never dropped.
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// ENet walks every peer slot on each send pass, used or not. The host shows it only as many
// slots as the busiest moment so far needed: grown in steps, with room for a burst of
// connections (ENet accepts up to 256 datagrams per read), up to what was allocated.
constexpr std::size_t kPeerWindowStep = 512;
constexpr std::size_t kPeerWindowHeadroom = 300;

}  // namespace

ServerHost::~ServerHost() {
  Close(0);
}

bool ServerHost::Open(const HostSettings& settings) {
  if (!net::EnsureEnet()) return false;
  ENetAddress address{};
  address.port = settings.port;
  if (settings.bind.empty() || settings.bind == "0.0.0.0") {
    address.host = ENET_HOST_ANY;
  } else if (enet_address_set_host_ip(&address, settings.bind.c_str()) != 0 &&
             enet_address_set_host(&address, settings.bind.c_str()) != 0) {
    Log::Error("server: cannot resolve bind address ", settings.bind);
    return false;
  }
  const std::size_t peers =
      std::clamp<std::size_t>(settings.maxClients, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  host_ = enet_host_create(&address, peers, net::kChannelCount, 0, 0);
  if (host_ == nullptr) {
    Log::Error("server: cannot bind ", settings.bind, ":", settings.port);
    return false;
  }
  host_->maximumPacketSize = settings.maxPacketBytes;
  allocatedPeers_ = host_->peerCount;
  connectedPeers_ = 0;
  host_->peerCount = std::min(allocatedPeers_, kPeerWindowStep);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  peerTimeoutMs_ = settings.peerTimeoutMs;
  return true;
}

void ServerHost::Close(std::uint32_t cause) {
  if (host_ == nullptr) return;
  for (std::size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(&peer, cause);
  }
  enet_host_flush(host_);
  host_->peerCount = allocatedPeers_;  // ENet frees what it allocated
  enet_host_destroy(host_);
  host_ = nullptr;
  port_ = 0;
}

std::uint64_t ServerHost::BytesSent() const {
  return host_ != nullptr ? host_->totalSentData : 0;
}

void ServerHost::WaitReadable(std::uint32_t timeoutMs) {
  if (host_ == nullptr) return;
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
  enet_socket_wait(host_->socket, &condition, timeoutMs);
}

void ServerHost::Service(const std::function<void(const HostEvent&)>& handler) {
  // Every enet_host_service call walks all peer slots twice (to send), so it is called
  // once per read of the socket, and the events it queued are taken with check_events.
  // Another round is needed only when the read may have stopped short: ENet reads at most
  // 256 datagrams per call, and it returns early on a connection or disconnection.
  constexpr std::uint32_t kDatagramsPerCall = 256;
  ENetEvent ev;
  for (int round = 0; round < 256 && host_ != nullptr; ++round) {
    const std::uint32_t receivedBefore = host_->totalReceivedPackets;
    int result = enet_host_service(host_, &ev, 0);
    const std::uint32_t received = host_->totalReceivedPackets - receivedBefore;
    bool stoppedEarly = false;
    while (result > 0 && host_ != nullptr) {
      stoppedEarly = stoppedEarly || ev.type != ENET_EVENT_TYPE_RECEIVE;
      Handle(ev, handler);
      result = host_ != nullptr ? enet_host_check_events(host_, &ev) : 0;
    }
    if (received < kDatagramsPerCall && !stoppedEarly) break;
  }
}

void ServerHost::Handle(ENetEvent& ev, const std::function<void(const HostEvent&)>& handler) {
  HostEvent out;
  out.client = ev.peer->incomingPeerID;
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
      ++connectedPeers_;
      if (connectedPeers_ + kPeerWindowHeadroom > host_->peerCount) {
        host_->peerCount = std::min(allocatedPeers_, host_->peerCount + kPeerWindowStep);
      }
      // Silent clients are dropped after the timeout; states never throttle down.
      enet_peer_timeout(ev.peer, 0, peerTimeoutMs_, peerTimeoutMs_);
      enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
      out.kind = HostEvent::Kind::Connected;
      handler(out);
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      out.kind = HostEvent::Kind::Received;
      out.channel = ev.channelID;
      out.data = {ev.packet->data, ev.packet->dataLength};
      handler(out);
      enet_packet_destroy(ev.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (connectedPeers_ > 0) --connectedPeers_;
      out.kind = HostEvent::Kind::Disconnected;
      // ENet reports a silent peer with data 0; a polite disconnect carries its cause.
      out.timedOut = ev.data == 0;
      handler(out);
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void ServerHost::Flush() {
  if (host_ != nullptr) enet_host_flush(host_);
}

ENetPeer* ServerHost::Peer(ClientId client) const {
  if (host_ == nullptr || client >= host_->peerCount) return nullptr;
  ENetPeer* peer = &host_->peers[client];
  return peer->state == ENET_PEER_STATE_CONNECTED ? peer : nullptr;
}

void ServerHost::Send(ClientId client, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                      bool reliable) {
  SendShared(std::span<const ClientId>(&client, 1), channel, bytes, reliable);
}

void ServerHost::SendShared(std::span<const ClientId> clients, std::uint8_t channel,
                            std::span<const std::uint8_t> bytes, bool reliable) {
  if (host_ == nullptr || clients.empty()) return;
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return;
  for (ClientId c : clients) {
    // On success ENet holds a reference to the packet; on failure nothing changes.
    if (ENetPeer* peer = Peer(c)) enet_peer_send(peer, channel, packet);
  }
  // Nobody took it: it is still ours to free.
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void ServerHost::Disconnect(ClientId client, std::uint32_t cause) {
  if (ENetPeer* peer = Peer(client)) enet_peer_disconnect_later(peer, cause);
}

std::string ServerHost::AddressOf(ClientId client) const {
  if (host_ == nullptr || client >= host_->peerCount) return "?";
  const ENetPeer& peer = host_->peers[client];
  char ip[64] = {};
  if (enet_address_get_host_ip(&peer.address, ip, sizeof ip) != 0) return "?";
  return std::string(ip) + ":" + std::to_string(peer.address.port);
}

std::uint64_t ServerHost::PacketsSent() const {
  return host_ == nullptr ? 0 : host_->totalSentPackets;
}

}  // namespace gh::server
