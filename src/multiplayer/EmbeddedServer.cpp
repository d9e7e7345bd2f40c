/*
 * Wraps the room server, binding it to loopback only and retrying once on a free port if the
 * requested one fails.
 */
#include "multiplayer/EmbeddedServer.h"

#include "platform/core/Log.h"
#include "server/Server.h"

namespace gh {

EmbeddedServer::EmbeddedServer() : server_(std::make_unique<server::Server>()) {}

EmbeddedServer::~EmbeddedServer() {
  Stop();
}

bool EmbeddedServer::Start(std::uint16_t port) {
  // A running server is kept, whatever port is asked for now.
  if (IsRunning()) return true;
  server::ServerOptions options;
  options.bind = "127.0.0.1";
  options.port = port;
  options.maxRooms = 100;
  options.maxClients = 200;
  if (!server_->StartInBackground(options)) {
    // Port 0 already asked for any free port, so a retry would change nothing.
    if (port == 0) return false;
    Log::Info("net: port ", port, " is taken; the embedded server takes any free port");
    options.port = 0;
    if (!server_->StartInBackground(options)) return false;
  }
  // Port() is read back because after a retry the requested number no longer applies.
  Log::Info("net: embedded server listening on 127.0.0.1:", Port(),
            "; another instance joins it with --server 127.0.0.1:", Port());
  return true;
}

void EmbeddedServer::Stop() {
  if (server_) server_->Stop();
}

bool EmbeddedServer::IsRunning() const {
  return server_ && server_->IsRunning();
}

std::uint16_t EmbeddedServer::Port() const {
  return server_ ? server_->Port() : 0;
}

}  // namespace gh
