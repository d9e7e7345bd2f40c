// A player's device for the lobby tests: both stores in a temporary folder, the game's
// content, and the "Lobby" scene loaded; a restart keeps the files but not the process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/Content.h"
#include "lobby/CarManager.h"
#include "lobby/LobbyManager.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Text.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "support/DeviceFixture.h"
#include "support/HeadlessGame.h"

namespace gh::test {

class LobbyFixture : public DeviceFixture {
 protected:
  // Boot starts the game: the lobby's first frame has run when it returns.
  void OnBoot(Engine& engine) override {
    engine.Require<SecureFilePrefs>().Open();
    AddOfflineGameServices(engine);
    RegisterContent(engine);
    if (catalogue_) {
      auto made = catalogue_;
      engine.GetResources().Register("All Vehicles", [made](std::string_view) { return made(); });
    }
    engine.LoadScene("Lobby");
    Frame();
  }
  void Frame(double seconds = 1.0 / 60.0) { GetEngine().Frame(seconds); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  Scene& GetScene() { return *GetEngine().ActiveScene(); }
  LobbyManager& Lobby() { return *GetScene().FindObjectOfType<LobbyManager>(true); }
  CarManager& Garage() { return *GetScene().FindObjectOfType<CarManager>(true); }
  Object& Find(const char* path) {
    Object* o = GetScene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  std::string TextAt(const char* path) { return Find(path).GetComponent<Text>()->text; }
  std::string CarOnShow() {
    const Object* car = Garage().THECAR.Get();
    return car ? car->Name() : std::string();
  }

  // Replaces the catalogue for the next Boot (by default the game's own).
  std::function<std::shared_ptr<Asset>()> catalogue_;
};

}  // namespace gh::test
