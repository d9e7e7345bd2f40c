// A player's device for the profile tests: an engine with both stores in a temporary
// folder, a small catalogue, and a restart that keeps the files but not the process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "support/TestServices.h"

namespace gh::test {

// Entries with the given IDs, named "Car<ID>", templates under "Cars/Car<ID>".
inline std::shared_ptr<AllVehicles> MakeCatalogue(const std::vector<int>& ids) {
  auto catalogue = std::make_shared<AllVehicles>();
  for (int id : ids) {
    AllVehiclesDatas d;
    d.vehicleID = id;
    d.vehicleName = "Car" + std::to_string(id);
    d.vehicleDirName = "Cars/" + d.vehicleName;
    catalogue->Data.push_back(d);
  }
  return catalogue;
}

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
    engine_->Set(std::make_unique<PlainPrefs>(dir_ / "prefs.sqlite"));
    SecureFilePrefs::Options options;
    options.file = dir_ / "secure.dat";
    options.keyFile = dir_ / "secure.key";
    engine_->Set(std::make_unique<SecureFilePrefs>(options));
    AddServices<Input, TweenService, AlertDialog, UISystem, ProfileContext>(*engine_);
    engine_->GetResources().Register(std::string(AllVehicles::kResourcePath),
                                     [this](std::string_view) -> std::shared_ptr<Asset> {
                                       return MakeCatalogue(catalogueIds_);
                                     });
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gh::test
