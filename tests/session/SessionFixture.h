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
#include "platform/core/RunMode.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/vehicle/PlatformServices.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "session/CareerPanel.h"
#include "support/DeviceFixture.h"
#include "support/DrivableCar.h"
#include "support/Frames.h"
#include "support/TestCatalogue.h"
#include "support/TestServices.h"

namespace gh::test {

// The session tests' car: a drivable car without renderers.
inline void BuildTestCar(Object& root) {
  BuildCarOn(root, {.wheelModels = false, .meshes = false});
}

class SessionFixture : public DeviceFixture {
 protected:
  void SetUp() override { Boot(); }

  // Adds a scene to the build list (scenes are registered by name, like the game's).
  void AddScene(const std::string& name, std::function<void(Scene&)> build) {
    GetEngine().AddScene(name, std::move(build));
  }
  Scene& Load(const std::string& name) {
    GetEngine().LoadScene(name);
    GetEngine().Frame(1.0 / 60.0);
    return *GetEngine().ActiveScene();
  }
  // Runs whole frames of 1/60 s for at least `seconds` of unscaled time.
  void Run(double seconds) { RunFrames(GetEngine(), seconds); }

  Scene& ActiveScene() { return *GetEngine().ActiveScene(); }

  std::vector<int> catalogueIds_{0, 1, 2, 3};

  // Called on every boot (the first and each restart): the build list of the test.
  virtual void RegisterScenes() {}

 private:
  void OnBoot(Engine& engine) override {
    AddPlatformServices(engine);
    AddServices<RunMode, ProfileContext>(engine);
    Resources& resources = engine.GetResources();
    resources.Register(std::string(AllVehicles::kResourcePath),
                       [this](std::string_view) -> std::shared_ptr<Asset> {
                         return MakeCatalogue(catalogueIds_);
                       });
    resources.RegisterPrefix("Cars/", [](std::string_view path) -> std::shared_ptr<Asset> {
      return std::make_shared<Template>(std::string(path.substr(5)), BuildTestCar);
    });
    RegisterScenes();
  }
};

}  // namespace gh::test
