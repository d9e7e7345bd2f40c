// A networked car end to end on loopback: created through the service in one game, its
// copy in the other game is kinematic and follows the owner's motion as the states come
// through the real server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "server/Server.h"
#include "support/Pump.h"

namespace gh::test {
namespace {

struct Game {
  Engine engine;
  NetworkService* net = nullptr;
  int joined = 0;

  // Counts through a pointer into the enclosing Game, which must therefore stay where it is in
  // memory.
  struct Joined : NetworkCallbacks {
    int* count;
    explicit Joined(int* c) : count(c) {}
    void OnJoinedRoom() override { ++*count; }
  } listener{&joined};

  explicit Game(std::uint16_t port) {
    engine.AddScene("Track", [](Scene&) {});
    engine.GetResources().Register("Cars/Glider", [](std::string_view) {
      return std::make_shared<Template>("Glider", [](Object& root) {
        root.AddComponent<BoxCollider>(glm::vec3(1.8f, 1.f, 4.f));
        root.AddComponent<Rigidbody>(RigidbodySettings{.mass = 1000.f, .useGravity = false});
        root.AddComponent<NetworkView>();
        root.AddComponent<VehicleNetworkSync>();
      });
    });
    engine.LoadScene(0);
    NetworkSettings settings;
    settings.serverPort = port;
    net = &engine.Set(std::make_unique<NetworkService>(engine, settings));
    net->SetNickName("Driver");
    net->AddCallbackTarget(&listener);
  }
  ~Game() { net->RemoveCallbackTarget(&listener); }
};

TEST(NetworkCar, TheCopyFollowsTheOwnersCarThroughTheServer) {
  Log::SetEcho(std::getenv("GH_NET_LOG") != nullptr);
  server::Server server;
  server::ServerOptions options;
  options.bind = "127.0.0.1";
  options.port = 0;
  ASSERT_TRUE(server.Start(options));
  Game owner(server.Port()), watcher(server.Port());
  // Real time passes between frames: the server's tick and the link run on the wall clock.
  const auto frame = [&] {
    server.Poll(0);
    owner.engine.Frame(1.0 / 60.0);
    watcher.engine.Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  };
  const auto until = [&](const std::function<bool()>& done) {
    return test::PumpUntil(frame, done, std::chrono::seconds(5));
  };
  ASSERT_TRUE(owner.net->ConnectUsingSettings());
  ASSERT_TRUE(watcher.net->ConnectUsingSettings());
  ASSERT_TRUE(until([&] { return owner.net->IsConnected() && watcher.net->IsConnected(); }));
  ASSERT_TRUE(owner.net->CreateRoom("Glide", {}));
  ASSERT_TRUE(until([&] { return owner.joined == 1; }));
  ASSERT_TRUE(watcher.net->JoinRoom("Glide"));
  ASSERT_TRUE(until([&] { return watcher.joined == 1; }));

  Object* car = owner.net->InstantiateObject("Cars/Glider", {0.f, 1.f, 0.f}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(car, nullptr);
  Rigidbody* body = car->GetComponent<Rigidbody>();
  body->SetVelocity({0.f, 0.f, 12.f});
  Object* copy = nullptr;
  ASSERT_TRUE(until([&] {
    copy = watcher.engine.ActiveScene()->Find("Glider");
    return copy != nullptr;
  }));
  VehicleNetworkSync* sync = copy->GetComponent<VehicleNetworkSync>();
  ASSERT_TRUE(sync->IsRemote());
  for (int i = 0; i < 60; ++i) frame();  // about a second

  EXPECT_TRUE(copy->GetComponent<Rigidbody>()->IsKinematic());
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_GT(sync->StatesReceived(), 5u);
  const float ownerZ = body->Position().z, copyZ = copy->GetTransform().Position().z;
  EXPECT_GT(ownerZ, 8.f);
  // Behind the owner by its playback delay, and on its path.
  EXPECT_GT(copyZ, 4.f);
  EXPECT_LT(copyZ, ownerZ + 0.5f);
  EXPECT_NEAR(copy->GetTransform().Position().x, 0.f, 0.1f);

  owner.net->Disconnect();
  watcher.net->Disconnect();
  server.Stop();
  Log::SetEcho(true);
}

}  // namespace
}  // namespace gh::test
