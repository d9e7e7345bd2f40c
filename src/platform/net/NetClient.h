// The client's ENet connection to the room server: connect, send reliable or unreliable
// bytes, and receive events when polled. The only client file that touches ENet. Not
// thread-safe: the game polls it from its main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct _ENetHost;
struct _ENetPeer;

namespace gh::net {

struct NetClientSettings {
  std::uint32_t peerTimeoutMs = 10000;  // silence after which the server counts as gone
};

struct NetClientEvent {
  enum class Kind { Connected, Received, Disconnected };
  Kind kind = Kind::Received;
  std::uint8_t channel = 0;
  std::span<const std::uint8_t> data;  // Received only; valid during the callback
  std::uint32_t disconnectData = 0;    // Disconnected only: the server's cause, 0 if none
  bool wasConnected = false;           // Disconnected only: false when connecting failed
};

class NetClient {
 public:
  NetClient() = default;
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // Starts connecting; a Connected or Disconnected event follows from Service. False
  // (logged) when the address does not resolve or a connection already exists.
  bool Connect(const std::string& host, std::uint16_t port, const NetClientSettings& settings);
  // Tells the server (best effort) and drops the connection at once; no event follows.
  void Disconnect(std::uint32_t cause);
  // Drops the connection without telling the server, like a client that vanished.
  void Abandon();

  bool IsActive() const { return host_ != nullptr; }
  bool IsConnected() const { return connected_; }
  // The socket to wait on for traffic (poll/epoll), or -1 while there is no connection.
  int SocketHandle() const;

  // Queues bytes for the server: reliable ones on the control channel, the others on the
  // state channel (unreliable, sequenced). False when not connected.
  bool Send(std::span<const std::uint8_t> bytes, bool reliable);
  // Receives and hands each event to `handler`, then sends what is queued.
  void Service(const std::function<void(const NetClientEvent&)>& handler);
  void Flush();

 private:
  void Close();

  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

}  // namespace gh::net
