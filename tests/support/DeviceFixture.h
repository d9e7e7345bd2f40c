// A player's device for a test: an engine whose two stores live as files in a temporary
// folder, and a restart that keeps the files but not the process (nor the wallet it held).
// A fixture adds its own services and content in OnBoot.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "profile/PlayerWallet.h"
#include "support/DeviceStores.h"
#include "support/TempDir.h"

namespace gh::test {

class DeviceFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    engine_.reset();
    PlayerWallet::ResetToProcessStart();
  }

  // Starts the process: a new engine on the folder's stores, then OnBoot.
  void Boot() {
    PlayerWallet::ResetToProcessStart();
    engine_ = std::make_unique<Engine>();
    InstallStores(*engine_, dir_.Path());
    OnBoot(*engine_);
  }
  // The process ends without a flush (as when it is killed) and starts again.
  void Restart() {
    engine_.reset();
    Boot();
  }
  // Called on every boot, the stores set: the fixture's services, content and first scene.
  virtual void OnBoot(Engine& engine) = 0;

  Engine& GetEngine() { return *engine_; }
  PlainPrefs& Plain() { return engine_->Require<PlainPrefs>(); }
  SecureFilePrefs& Secure() { return engine_->Require<SecureFilePrefs>(); }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gh::test
