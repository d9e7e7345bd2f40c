// A game engine with the platform services, an in-memory plain store, the networking service
// pointed at a server on an ephemeral loopback port (polled from the test's thread) and a "Lobby"
// scene whose "Network" object holds the NetworkSessionManager.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "multiplayer/NetworkSessionManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/vehicle/PlatformServices.h"
#include "server/Server.h"
#include "support/Pump.h"

namespace gh::test {

class SessionTest : public ::testing::Test {
 protected:
  using Ms = std::chrono::milliseconds;

  void SetUp() override {
    Log::SetEcho(std::getenv("GH_NET_LOG") != nullptr);
    StartServer({});
    AddPlatformServices(engine_);  // the room browser's widgets and alert need them
    engine_.Set(std::make_unique<PlainPrefs>(std::filesystem::path{}));
    NetworkSettings settings;
    settings.serverPort = server_.Port();
    settings.peerTimeoutMs = 2000;
    net_ = &engine_.Set(std::make_unique<NetworkService>(engine_, settings));
    net_->SetNickName("Tester");
    engine_.AddScene(
        "Lobby", [](Scene& s) { s.CreateObject("Network").AddComponent<NetworkSessionManager>(); });
    engine_.LoadScene(0);
    engine_.Frame(1.0 / 60.0);
    manager_ = NetworkSessionManager::Instance(engine_);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    net_->Disconnect();
    server_.Stop();
    Log::SetEcho(true);
  }
  void StartServer(server::ServerOptions options) {
    server_.Stop();
    options.bind = "127.0.0.1";
    options.port = 0;
    ASSERT_TRUE(server_.Start(options));
    if (net_ != nullptr) {
      NetworkSettings settings = net_->Settings();
      settings.serverPort = server_.Port();
      net_->SetSettings(settings);
    }
  }

  void Frame() {
    server_.Poll(0);
    engine_.Frame(1.0 / 60.0);
  }
  bool PumpUntil(const std::function<bool()>& done, Ms limit = Ms(5000)) {
    return test::PumpUntil([this] { Frame(); }, done, limit);
  }
  void ConnectAndJoinLobby() {
    manager_->ConnectToMasterServer();
    ASSERT_TRUE(PumpUntil([&] { return net_->IsConnectedAndReady(); }));
    manager_->JoinLobby();
    ASSERT_TRUE(PumpUntil([&] { return net_->InLobby(); }));
  }

  // Declared before the engine, so the engine and its service are destroyed first.
  server::Server server_;
  Engine engine_;
  NetworkService* net_ = nullptr;
  NetworkSessionManager* manager_ = nullptr;
};

}  // namespace gh::test
