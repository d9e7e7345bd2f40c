/*
 * Wraps one ENet host with a single peer as the client's link to the server. Connect only starts
 * the handshake; its outcome comes out of Service, which the caller must keep polling, and Send
 * refuses until a connect event there has set connected_. Disconnect, Abandon and a disconnect
 * event all end in Close, which clears the shared host and peer pointers so that Connect can be
 * used again.
 */
#include "platform/net/NetClient.h"

#include <enet/enet.h>

#include "platform/core/Log.h"
#include "platform/net/EnetRuntime.h"
#include "platform/net/WireFormat.h"

namespace gh::net {

NetClient::~NetClient() {
  Close();
}

bool NetClient::Connect(const std::string& host, std::uint16_t port,
                        const NetClientSettings& settings) {
  if (host_ != nullptr) {
    Log::Warning("net: already connected or connecting");
    return false;
  }
  if (!EnsureEnet()) return false;
  ENetAddress address{};
  address.port = port;
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    Log::Warning("net: cannot resolve server address ", host);
    return false;
  }
  // The null address makes a host that accepts no incoming connections; the two zeros leave
  // bandwidth unlimited in both directions.
  host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (host_ == nullptr) {
    Log::Error("net: cannot open a client socket");
    return false;
  }
  host_->maximumPacketSize = Limits::kMaxMessageBytes;
  peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  if (peer_ == nullptr) {
    Log::Error("net: cannot start a connection to ", host, ":", port);
    Close();
    return false;
  }
  // With minimum and maximum equal, the time without acknowledgement alone decides when the peer
  // is lost; 0 keeps ENet's default for the retry limit.
  enet_peer_timeout(peer_, 0, settings.peerTimeoutMs, settings.peerTimeoutMs);
  enet_peer_ping_interval(peer_, PingIntervalMs(settings.peerTimeoutMs));
  connected_ = false;
  return true;
}

void NetClient::Disconnect(std::uint32_t cause) {
  // This form sends the notice at once and raises no event, so the host can be destroyed right
  // after it.
  if (peer_ != nullptr) enet_peer_disconnect_now(peer_, cause);
  Close();
}

void NetClient::Abandon() {
  if (peer_ != nullptr) enet_peer_reset(peer_);
  Close();
}

void NetClient::Close() {
  if (host_ != nullptr) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = false;
}

int NetClient::SocketHandle() const {
  return host_ != nullptr ? static_cast<int>(host_->socket) : -1;
}

bool NetClient::Send(std::span<const std::uint8_t> bytes, bool reliable) {
  if (!connected_ || peer_ == nullptr) return false;
  // ENet copies the bytes here, so the caller may reuse its buffer as soon as Send returns.
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet == nullptr) return false;
  if (enet_peer_send(peer_, reliable ? kReliableChannel : kStateChannel, packet) != 0) {
    enet_packet_destroy(packet);  // not taken: still ours
    return false;
  }
  return true;
}

void NetClient::Service(const std::function<void(const NetClientEvent&)>& handler) {
  ENetEvent ev;
  bool closed = false;
  // host_ is tested on each pass because a handler may call Disconnect, which destroys the host.
  // The zero timeout never waits, and the guard bounds one call to 10000 events.
  for (int guard = 0;
       guard < 10000 && host_ != nullptr && !closed && enet_host_service(host_, &ev, 0) > 0;
       ++guard) {
    NetClientEvent out;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        // States are never throttled down: the server's tick already paces them. (Set
        // once connected; a throttle command sent during the handshake breaks it.)
        enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL, 2, 0);
        out.kind = NetClientEvent::Kind::Connected;
        handler(out);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        out.kind = NetClientEvent::Kind::Received;
        out.channel = ev.channelID;
        out.data = {ev.packet->data, ev.packet->dataLength};
        handler(out);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        out.kind = NetClientEvent::Kind::Disconnected;
        out.disconnectData = ev.data;
        // Must be read before Close resets connected_.
        out.wasConnected = connected_;
        // The peer is already reset by ENet; the host goes before the handler may reconnect.
        Close();
        // Ends the loop even if the handler reconnects; the new host's events wait for the next
        // call.
        closed = true;
        handler(out);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

void NetClient::Flush() {
  if (host_ != nullptr) enet_host_flush(host_);
}

}  // namespace gh::net
