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
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TweenService.h"
#include "platform/ui/UISystem.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "support/DeviceFixture.h"
#include "support/TestCatalogue.h"
#include "support/TestServices.h"

namespace gh::test {

class ProfileFixture : public DeviceFixture {
 protected:
  void SetUp() override { Boot(); }
  void OnBoot(Engine& engine) override {
    AddServices<Input, TweenService, AlertDialog, UISystem, ProfileContext>(engine);
    engine.GetResources().Register(std::string(AllVehicles::kResourcePath),
                                   [this](std::string_view) -> std::shared_ptr<Asset> {
                                     return MakeCatalogue(catalogueIds_);
                                   });
  }

  std::vector<int> catalogueIds_{0, 1, 2, 3};
};

}  // namespace gh::test
