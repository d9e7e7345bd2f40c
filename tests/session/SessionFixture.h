// A player's device for the session tests: an engine with both stores in a temporary
// folder, a small catalogue whose cars are real vehicles on a test template, a restart
// that keeps the files but not the process, and a frame clock to run scenes with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "session/CareerPanel.h"
#include "support/DeviceStores.h"
#include "support/DrivableCar.h"
#include "support/Frames.h"
#include "support/TempDir.h"
#include "support/TestCatalogue.h"

namespace gh::test {

// The session tests' car: a drivable car without renderers.
inline void BuildTestCar(Object& root) {
  BuildCarOn(root, {.wheelModels = false, .meshes = false});
}

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override {
    engine_.reset();
    PlayerWallet::ResetToProcessStart();
    CareerPanel::ResetToProcessStart();
  }

  // The process ends without a flush (as when it is killed) and starts again.
  void Restart() {
    engine_.reset();
    PlayerWallet::ResetToProcessStart();
    CareerPanel::ResetToProcessStart();
    Boot();
  }

  // Adds a scene to the build list (scenes are registered by name, like the game's).
  void AddScene(const std::string& name, std::function<void(Scene&)> build) {
    engine_->AddScene(name, std::move(build));
  }
  Scene& Load(const std::string& name) {
    engine_->LoadScene(name);
    engine_->Frame(1.0 / 60.0);
    return *engine_->ActiveScene();
  }
  // Runs whole frames of 1/60 s for at least `seconds` of unscaled time.
  void Run(double seconds) { RunFrames(*engine_, seconds); }

  Engine& GetEngine() { return *engine_; }
  SecureFilePrefs& Secure() { return *engine_->Find<SecureFilePrefs>(); }
  Scene& ActiveScene() { return *engine_->ActiveScene(); }

  std::vector<int> catalogueIds_{0, 1, 2, 3};

  // Called on every boot (the first and each restart): the build list of the test.
  virtual void RegisterScenes() {}

 private:
  void Boot() {
    PlayerWallet::ResetToProcessStart();
    CareerPanel::ResetToProcessStart();
    engine_ = std::make_unique<Engine>();
    InstallStores(*engine_, dir_.Path());
    Resources& resources = engine_->GetResources();
    resources.Register(std::string(AllVehicles::kResourcePath),
                       [this](std::string_view) -> std::shared_ptr<Asset> {
                         return MakeCatalogue(catalogueIds_);
                       });
    resources.RegisterPrefix("Cars/", [](std::string_view path) -> std::shared_ptr<Asset> {
      return std::make_shared<Template>(std::string(path.substr(5)), BuildTestCar);
    });
    RegisterScenes();
  }

  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gh::test
