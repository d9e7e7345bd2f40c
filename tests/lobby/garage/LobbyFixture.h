// A player's device for the lobby tests: both stores in a temporary folder, the game's
// content, and the "Lobby" scene loaded; a restart keeps the files but not the process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/GameServices.h"
#include "lobby/CarManager.h"
#include "lobby/LobbyManager.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Text.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"

namespace gh::test {

class LobbyFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    engine_.reset();
    PlayerWallet::ResetToProcessStart();
  }

  // Starts the game: the lobby's first frame has run when it returns.
  void Boot() {
    PlayerWallet::ResetToProcessStart();
    engine_ = std::make_unique<Engine>();
    engine_->Set(std::make_unique<PlainPrefs>(dir_ / "prefs.sqlite"));
    SecureFilePrefs::Options options;
    options.file = dir_ / "secure.dat";
    options.keyFile = dir_ / "secure.key";
    engine_->Set(std::make_unique<SecureFilePrefs>(options)).Open();
    engine_->Add<NetworkService>();
    AddGameServices(*engine_);
    RegisterContent(*engine_);
    if (catalogue_) {
      auto made = catalogue_;
      engine_->GetResources().Register("All Vehicles", [made](std::string_view) { return made(); });
    }
    engine_->LoadScene("Lobby");
    Frame();
  }
  // The process ends without a flush and starts again.
  void Restart() {
    engine_.reset();
    Boot();
  }
  void Frame(double seconds = 1.0 / 60.0) { engine_->Frame(seconds); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  Engine& GetEngine() { return *engine_; }
  const TempDir& Dir() const { return dir_; }
  Scene& GetScene() { return *engine_->ActiveScene(); }
  PlainPrefs& Plain() { return *engine_->Find<PlainPrefs>(); }
  SecureFilePrefs& Secure() { return *engine_->Find<SecureFilePrefs>(); }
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

 private:
  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gh::test
