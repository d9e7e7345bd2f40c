// The room server: one lobby per region, rooms of up to ten players, networked objects,
// state relay batched on a fixed tick, and reliable events. It is the authority on every
// limit and refuses what a client may not do. Runs in its own process (gearhouse-server)
// or embedded in the game on a background thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/net/Messages.h"
#include "server/ClientSession.h"
#include "server/Outbox.h"
#include "server/Region.h"
#include "server/ServerHost.h"
#include "server/ServerOptions.h"

namespace gh::server {

// Counters readable from any thread while the server runs.
struct ServerStats {
  std::size_t clients = 0;
  std::size_t rooms = 0;
  std::uint64_t statesReceived = 0;
  std::uint64_t stateDeliveries = 0;  // states times receivers
  std::uint64_t refusals = 0;         // operations refused by the authority
  std::uint64_t kicks = 0;            // clients dropped for flooding or bad data
  std::uint64_t ticks = 0;
  std::uint64_t bytesSent = 0;  // every datagram byte sent to clients, headers included
  std::uint64_t datagramsSent = 0;
};

class Server {
 public:
  using Clock = std::chrono::steady_clock;

  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and gets ready; false (logged) when the address is unusable.
  bool Start(const ServerOptions& options);
  // One loop step: waits up to `maxWaitMs` for traffic (0: not at all), handles what
  // arrived, runs the tick when due and sends.
  void Poll(std::uint32_t maxWaitMs);
  // Polls until `stop` becomes true, then stops.
  void Run(const std::atomic<bool>& stop);
  // Start, then Run on a thread of its own until Stop().
  bool StartInBackground(const ServerOptions& options);
  // Tells every client (cause ServerShutdown), closes the socket, joins the thread if any.
  void Stop();

  bool IsRunning() const { return host_.IsOpen(); }
  std::uint16_t Port() const { return port_.load(); }
  // ENet hosts behind the port (several past one host's peer limit). Set by Start.
  std::size_t HostCount() const { return host_.HostCount(); }
  ServerStats Stats() const;

 private:
  // --- events from the host ---
  void OnConnected(ClientId id);
  void OnReceived(ClientId id, std::span<const std::uint8_t> bytes);
  void OnDisconnected(ClientId id, bool timedOut);
  void Dispatch(ClientSession& session, net::Message& message);

  // --- one handler per client message (Dispatch picks it by the message type) ---
  void Handle(ClientSession& s, net::Hello& m);
  void Handle(ClientSession& s, const net::JoinLobby&);
  void Handle(ClientSession& s, const net::LeaveLobby&);
  void Handle(ClientSession& s, net::CreateRoom& m);
  void Handle(ClientSession& s, const net::JoinRoom& m);
  void Handle(ClientSession& s, const net::JoinRandomRoom& m);
  void Handle(ClientSession& s, net::JoinOrCreateRoom& m);
  void Handle(ClientSession& s, const net::LeaveRoom&);
  void Handle(ClientSession& s, net::SetNickname& m);
  void Handle(ClientSession& s, net::SetPlayerProperties& m);
  void Handle(ClientSession& s, const net::SetRoomProperties& m);
  void Handle(ClientSession& s, const net::Instantiate& m);
  void Handle(ClientSession& s, const net::Destroy& m);
  void Handle(ClientSession& s, const net::RaiseEvent& m);
  void Handle(ClientSession& s, net::SendState& m);
  void Handle(ClientSession& s, const net::SetInterestGroups& m);

  // --- shared steps ---
  void Refuse(ClientSession& s, net::Operation op, net::ErrorCode code, std::string_view why);
  void RefuseLogin(ClientSession& s, net::ErrorCode code, net::DisconnectCause cause,
                   std::string message);
  void Kick(ClientSession& s, net::DisconnectCause cause, std::string_view why);
  // Checks common to create and join; refuses and returns false when they fail.
  bool ReadyForRoom(ClientSession& s, net::Operation op);
  // The client's own room limits (open rooms, creation rate); refuses when one is reached.
  bool MayCreateRoom(ClientSession& s, net::Operation op);
  void CreateAndEnter(ClientSession& s, std::string name, net::RoomOptions options,
                      net::Operation op);
  void Enter(ClientSession& s, Room& room, bool created, net::Operation op);
  // Leaves the room (telling the others); `tell` also sends LeftRoom to the session.
  void LeaveRoomOf(ClientSession& s, bool tell);
  // Sends the states of the rooms whose oldest would otherwise wait past a tick; slot 0
  // also does the once-a-tick work.
  void Tick(Clock::time_point now, std::uint32_t slot);
  std::size_t TotalRooms() const;
  std::uint32_t ServerTimeMs(Clock::time_point now) const;

  ServerOptions options_;
  ServerHost host_;
  Outbox outbox_;
  std::map<std::string, std::unique_ptr<Region>, std::less<>> regions_;
  std::unordered_map<ClientId, std::unique_ptr<ClientSession>> sessions_;
  Clock::time_point startTime_{};
  Clock::time_point nextTick_{};
  Clock::time_point lastDrain_{};
  Clock::duration tickInterval_{};  // between two slots of a tick
  std::uint32_t slot_ = 0;
  std::uint64_t nextConnection_ = 1;  // connection numbers are never reused

  std::thread thread_;
  std::atomic<bool> stopThread_{false};
  std::atomic<std::uint16_t> port_{0};
  struct AtomicStats {
    std::atomic<std::size_t> clients{0}, rooms{0};
    std::atomic<std::uint64_t> statesReceived{0}, stateDeliveries{0}, refusals{0}, kicks{0},
        ticks{0}, bytesSent{0}, datagramsSent{0};
  } stats_;
};

}  // namespace gh::server
