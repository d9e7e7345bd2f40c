// The room server run inside the game on a thread of its own, on loopback, for online play
// on one machine when no server is configured: a second game instance joins it with
// --server 127.0.0.1:PORT. An engine service, so it stops (telling its clients) with the
// engine, after the game's own client has left.
#pragma once

#include <cstdint>
#include <memory>

namespace gh {

namespace server {
class Server;
}

class EmbeddedServer {
 public:
  EmbeddedServer();
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  // Listens on 127.0.0.1:`port`, or on any free port when that one is taken (or 0).
  // False (logged) when no port could be opened.
  bool Start(std::uint16_t port);
  void Stop();
  bool IsRunning() const;
  std::uint16_t Port() const;

 private:
  std::unique_ptr<server::Server> server_;
};

}  // namespace gh
