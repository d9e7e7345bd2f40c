#include "multiplayer/OnlineSetup.h"

#include <memory>

#include "multiplayer/EmbeddedServer.h"
#include "multiplayer/NetworkSessionManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/net/WireFormat.h"
#include "session/NetworkCarSpawner.h"

namespace gh {

void AddOnlineCarSpawner(Engine& engine, NetworkService& net) {
  // The room browser held the incoming messages while the map loaded; once our car exists
  // the other players' cars and states may come in. Resumed even when the car could not
  // be made, so the room does not stay silent.
  engine.Add<NetworkCarSpawner>(
      [&net](Scene&, const std::string& path, glm::vec3 position, glm::quat rotation) {
        Object* car = net.InstantiateObject(path, position, rotation, 0);
        net.SetMessageQueueRunning(true);
        return car;
      });
}

bool SetUpOnline(Engine& engine, std::string_view serverAddress) {
  NetworkSettings settings;
  bool ok = true;
  if (!serverAddress.empty()) {
    if (const auto parsed = NetworkSettings::FromAddress(serverAddress)) {
      settings = *parsed;
      Log::Info("net: using the server at ", settings.serverHost, ":", settings.serverPort);
    } else {
      Log::Error("net: '", serverAddress, "' is not HOST:PORT; online play is off");
      settings.serverPort = 0;
      ok = false;
    }
  } else {
    EmbeddedServer& embedded = engine.Set(std::make_unique<EmbeddedServer>());
    if (embedded.Start(net::kDefaultPort)) {
      settings.serverHost = "127.0.0.1";
      settings.serverPort = embedded.Port();
    } else {
      Log::Error("net: the embedded server could not start; online play is off");
      settings.serverPort = 0;
      ok = false;
    }
  }
  NetworkService& net = engine.Set(std::make_unique<NetworkService>(engine, settings));
  AddOnlineCarSpawner(engine, net);
  // The driver's `get NetworkSessionManager ...` answers even before a scene holds one.
  TypeRegistry::Global().Ensure<NetworkSessionManager>();
  return ok;
}

}  // namespace gh
