// A player's device for the profile tests: an engine with both stores in a temporary
// folder, a small catalogue, and a restart that keeps the files but not the process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "support/DeviceStores.h"
#include "support/TempDir.h"
#include "support/TestCatalogue.h"

namespace gh::test {

class ProfileFixture : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override {
    engine_.reset();
    PlayerWallet::ResetToProcessStart();
  }

  // The process ends without a flush (as when it is killed) and starts again.
  void Restart() {
    engine_.reset();
    PlayerWallet::ResetToProcessStart();
    Boot();
  }

  Engine& GetEngine() { return *engine_; }
  SecureFilePrefs& Secure() { return *engine_->Find<SecureFilePrefs>(); }
  PlainPrefs& Plain() { return *engine_->Find<PlainPrefs>(); }
  const TempDir& Dir() const { return dir_; }

  std::vector<int> catalogueIds_{0, 1, 2, 3};

 private:
  void Boot() {
    PlayerWallet::ResetToProcessStart();
    engine_ = std::make_unique<Engine>();
    InstallStores(*engine_, dir_.Path());
    engine_->GetResources().Register(std::string(AllVehicles::kResourcePath),
                                     [this](std::string_view) -> std::shared_ptr<Asset> {
                                       return MakeCatalogue(catalogueIds_);
                                     });
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gh::test
