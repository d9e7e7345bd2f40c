// The server's ENet sockets: accepts clients, receives their datagrams and sends reliable or
// unreliable messages, one packet shared by many clients where it can. The only server file
// that touches ENet. One ENet host holds at most 4,095 peers, so more clients than one host
// takes are spread over several hosts on the same port (the kernel keeps each client on one
// of them); the rooms above see one set of clients. Several hosts read and send on a thread
// each (HostWorkers), so the kernel's send path, most of the server's time, uses several
// cores; events reach the handler on the calling thread, one host after the other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "server/HostWorkers.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace gh::server {

// A connected client's slot; valid from its Connected event until its Disconnected event.
// The host's index times kClientIdStride plus the peer's slot in that host.
using ClientId = std::uint32_t;
inline constexpr ClientId kClientIdStride = 4096;
// Peers one ENet host is given when several share the load: well below ENet's limit, since
// every service call walks all of a host's peer slots and each host has a thread (10,000
// clients on four hosts keep p99 latency near 45 ms where three let it reach 60 to 75).
inline constexpr std::size_t kPeersPerHost = 2500;

struct HostSettings {
  std::string bind = "0.0.0.0";
  std::uint16_t port = 0;  // 0: any free port
  std::size_t maxClients = 4000;
  std::uint32_t peerTimeoutMs = 10000;
  std::size_t maxPacketBytes = 64 * 1024;
  // Hosts (sockets, each on a thread of its own) at least: more cores for the send path.
  // 0: as few as maxClients needs. Without port sharing there is always one.
  std::size_t hosts = 0;
};

struct HostEvent {
  enum class Kind { Connected, Received, Disconnected };
  Kind kind = Kind::Received;
  ClientId client = 0;
  std::uint8_t channel = 0;
  std::span<const std::uint8_t> data;  // Received only; valid during the callback
  bool timedOut = false;               // Disconnected only: the client went silent
};

class ServerHost {
 public:
  ServerHost() = default;
  ~ServerHost();
  ServerHost(const ServerHost&) = delete;
  ServerHost& operator=(const ServerHost&) = delete;

  // Binds the socket. False (logged) when the address cannot be used.
  bool Open(const HostSettings& settings);
  // Disconnects every client at once with `cause` and closes the socket.
  void Close(std::uint32_t cause);
  bool IsOpen() const { return !hosts_.empty(); }
  // ENet hosts sharing the port (more than one past one host's peers, or when asked for).
  std::size_t HostCount() const { return hosts_.size(); }
  std::uint16_t Port() const { return port_; }
  // Bytes sent since the socket opened (datagram payloads with the transport's headers).
  std::uint64_t BytesSent() const;

  // Blocks until a datagram is readable or `timeoutMs` passed.
  void WaitReadable(std::uint32_t timeoutMs);
  // Receives everything pending (every host at once) and hands each event to `handler`,
  // host after host on this thread; sends what earlier calls queued. What the handlers
  // queue now goes out with the next call or Flush.
  void Service(const std::function<void(const HostEvent&)>& handler);
  // Sends what is queued now instead of at the next Service.
  void Flush();

  void Send(ClientId client, std::uint8_t channel, std::span<const std::uint8_t> bytes,
            bool reliable);
  // One packet, many receivers: the bytes are copied once per host the receivers are on
  // (a packet's reference count is not shared between threads).
  void SendShared(std::span<const ClientId> clients, std::uint8_t channel,
                  std::span<const std::uint8_t> bytes, bool reliable);
  // Polite disconnect after queued messages are delivered; the Disconnected event follows.
  void Disconnect(ClientId client, std::uint32_t cause);
  std::string AddressOf(ClientId client) const;

  // Datagrams the sockets have sent since Open (ENet's own counters).
  std::uint64_t PacketsSent() const;

 private:
  // An event read by a host's thread, waiting for the handler.
  struct Pending {
    HostEvent::Kind kind = HostEvent::Kind::Received;
    ClientId client = 0;
    std::uint8_t channel = 0;
    _ENetPacket* packet = nullptr;  // Received only; freed once handled
    bool timedOut = false;
  };
  struct Endpoint {
    _ENetHost* host = nullptr;
    std::size_t allocatedPeers = 0;
    std::size_t connectedPeers = 0;
    std::vector<Pending> events;
  };

  bool OpenHosts(const HostSettings& settings, std::size_t count, std::size_t peersEach);
  void DestroyHosts();
  _ENetPeer* Peer(ClientId client) const;
  // On the host's own thread: reads its socket and keeps the events in its Endpoint.
  void ReadHost(std::size_t index);
  void Keep(Endpoint& e, std::size_t index, ENetEvent& event);
  // On the calling thread: hands the kept events of one host to `handler`.
  void Deliver(std::size_t index, const std::function<void(const HostEvent&)>& handler);

  std::vector<Endpoint> hosts_;
  std::unique_ptr<HostWorkers> workers_;
  std::uint16_t port_ = 0;
  std::uint32_t peerTimeoutMs_ = 10000;
};

}  // namespace gh::server
