// Test rig for the engine's networking service: a server on an ephemeral loopback port and
// any number of game engines, each with its NetworkService, a "Track" and a "Pits" scene
// and a "Cars/Coupe" template, pumped from the test's thread until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/net/NetworkView.h"
#include "server/Server.h"
#include "support/Pump.h"

namespace gh::test {

// Records where and when the service's callbacks arrive.
struct CallProbe : NetworkCallbacks {
  // Borrowed from the peer that holds the probe. While it is null, calls are not checked against
  // the frame.
  const bool* inFrame = nullptr;
  // Taken when the probe is constructed, so the probe must be built on the thread that will pump
  // the frames.
  std::thread::id mainThread = std::this_thread::get_id();
  int calls = 0;
  int outsideFrame = 0;
  int otherThread = 0;
  int joinedRoom = 0;
  int connected = 0;
  std::vector<NetworkObjectRecord> instantiated;
  std::vector<NetworkObjectRecord> destroyed;
  // Runs inside OnJoinedRoom after the count has gone up, so a test can act within the callback
  // itself, for instance pause the queue and load a scene.
  std::function<void()> whenJoinedRoom;

  // The overrides all call this first, so a call between frames or from another thread shows in
  // the counters whichever callback it was.
  void Saw() {
    ++calls;
    if (inFrame && !*inFrame) ++outsideFrame;
    if (std::this_thread::get_id() != mainThread) ++otherThread;
  }
  void OnConnectedToMaster() override {
    Saw();
    ++connected;
  }
  void OnJoinedRoom() override {
    Saw();
    ++joinedRoom;
    if (whenJoinedRoom) whenJoinedRoom();
  }
  void OnNetworkInstantiate(const NetworkObjectRecord& o) override {
    Saw();
    instantiated.push_back(o);
  }
  void OnNetworkDestroy(const NetworkObjectRecord& o) override {
    Saw();
    destroyed.push_back(o);
  }
  void OnStateReceived(const NetworkState&) override { Saw(); }
  void OnPlayerEnteredRoom(const Player&) override { Saw(); }
};

// A component of the test template that remembers what its view said when it woke up.
class AwakeProbe : public Component {
  GH_COMPONENT(AwakeProbe)
 public:
  // Stays -1 when no view was on the object as Awake ran, which tells that case from a view with
  // an ID.
  std::int32_t viewAtAwake = -1;
  bool mineAtAwake = false;
  void Awake() override {
    if (const NetworkView* v = GetComponent<NetworkView>()) {
      viewAtAwake = v->ViewID();
      mineAtAwake = v->IsMine();
    }
  }
};

// The probe is declared after the engine and so dies before it, while the service still lives in
// the engine. The destructor therefore takes the probe off the service first.
struct Peer {
  Engine engine;
  NetworkService* net = nullptr;
  CallProbe probe;
  bool inFrame = false;

  Peer(std::uint16_t port, const std::string& nickname) {
    engine.AddScene("Track", [](Scene& s) { s.CreateObject("Start"); });
    engine.AddScene("Pits", [](Scene& s) { s.CreateObject("Garage"); });
    engine.GetResources().Register("Cars/Coupe", [](std::string_view) {
      return std::make_shared<Template>("Coupe", [](Object& root) {
        root.AddComponent<AwakeProbe>();
        root.GetTransform().SetLocalScale(glm::vec3(1.f));
      });
    });
    engine.LoadScene(0);
    NetworkSettings settings;
    settings.serverPort = port;
    settings.peerTimeoutMs = 2000;
    // The engine takes ownership; net is a plain pointer to the service it now holds.
    net = &engine.Set(std::make_unique<NetworkService>(engine, settings));
    net->SetNickName(nickname);
    // Set before the probe is registered, so that even the first callback is checked.
    probe.inFrame = &inFrame;
    net->AddCallbackTarget(&probe);
  }
  ~Peer() { net->RemoveCallbackTarget(&probe); }

  // The flag is up only around the engine's own frame, so a callback that fires during the
  // server's poll counts as outside.
  void Frame() {
    inFrame = true;
    engine.Frame(1.0 / 60.0);
    inFrame = false;
  }
  Scene& ActiveScene() { return *engine.ActiveScene(); }
  // Looks in the active scene only and goes by the object's name, not the resource path. Ask again
  // after pumping, since a copy may have been destroyed meanwhile.
  std::vector<Object*> Coupes() {
    std::vector<Object*> out;
    for (Object* o : ActiveScene().AllObjects())
      if (o->Name() == "Coupe") out.push_back(o);
    return out;
  }
};

class NetworkPeerTest : public ::testing::Test {
 protected:
  using Ms = std::chrono::milliseconds;

  void SetUp() override {
    Log::SetEcho(std::getenv("GH_NET_LOG") != nullptr);
    server::ServerOptions options;
    options.bind = "127.0.0.1";
    // Port 0 lets the system pick a free port; peers read the real one from server_.Port(), so the
    // server must have started before AddPeer.
    options.port = 0;
    options.peerTimeoutMs = 500;
    ASSERT_TRUE(server_.Start(options));
  }
  void TearDown() override {
    peers_.clear();
    server_.Stop();
    Log::SetEcho(true);
  }

  // Peers are held by pointer so that the references handed out stay valid when the vector grows.
  Peer& AddPeer(const std::string& nickname) {
    peers_.push_back(std::make_unique<Peer>(server_.Port(), nickname));
    return *peers_.back();
  }
  void PumpOnce() {
    server_.Poll(0);
    for (auto& p : peers_) p->Frame();
  }
  bool PumpUntil(const std::function<bool()>& done, Ms limit = Ms(5000)) {
    // The qualified name reaches the free function, which this member would otherwise hide.
    return test::PumpUntil([this] { PumpOnce(); }, done, limit);
  }
  // Connects and enters `room` (creating it when `create`).
  void EnterRoom(Peer& p, const std::string& room, bool create) {
    ASSERT_TRUE(p.net->ConnectUsingSettings());
    ASSERT_TRUE(PumpUntil([&] { return p.net->IsConnectedAndReady(); }));
    // Taken before the request, so that entering a second room waits for a new callback instead of
    // being satisfied by an earlier one.
    const int before = p.probe.joinedRoom;
    net::RoomOptions options;
    options.maxPlayers = 10;
    ASSERT_TRUE(create ? p.net->CreateRoom(room, options) : p.net->JoinRoom(room));
    ASSERT_TRUE(PumpUntil([&] { return p.probe.joinedRoom > before; }));
  }

  server::Server server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace gh::test
