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
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/vehicle/PlatformServices.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/AllVehicles.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "session/CareerPanel.h"
#include "support/TestServices.h"

namespace gh::test {

// A drivable car like the game's templates, tagged "Player".
inline void BuildTestCar(Object& root) {
  Scene& s = root.GetScene();
  root.SetTag("Player");
  Object& body = s.CreateObject("Body", &root);
  body.GetTransform().SetLocalPosition({0.f, 0.7f, 0.f});
  body.AddComponent<BoxCollider>(glm::vec3(1.8f, 0.6f, 4.2f));
  const glm::vec3 places[4] = {
      {-0.78f, 0.45f, 1.35f}, {0.78f, 0.45f, 1.35f}, {-0.78f, 0.45f, -1.3f}, {0.78f, 0.45f, -1.3f}};
  for (const glm::vec3& p : places) {
    Object& w = s.CreateObject("Wheel", &root);
    w.GetTransform().SetLocalPosition(p);
    w.AddComponent<WheelCollider>();
  }
  root.AddComponent<Rigidbody>(
      RigidbodySettings{.mass = 1350.f, .centerOfMass = glm::vec3(0.f, 0.35f, 0.f)});
  root.AddComponent<VehicleController>();
}

class SessionFixture : public ::testing::Test {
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
  void Run(double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
    for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60.0);
  }

  Engine& GetEngine() { return *engine_; }
  SecureFilePrefs& Secure() { return *engine_->Find<SecureFilePrefs>(); }
  Scene& ActiveScene() { return *engine_->ActiveScene(); }

  std::vector<int> catalogueIds_{0, 1, 2, 3};

  // Called on every boot (the first and each restart): the build list of the test.
  virtual void RegisterScenes() {}

 private:
  void Boot() {
    PlayerWallet::ResetToProcessStart();
    engine_ = std::make_unique<Engine>();
    engine_->Set(std::make_unique<PlainPrefs>(dir_ / "prefs.sqlite"));
    SecureFilePrefs::Options options;
    options.file = dir_ / "secure.dat";
    options.keyFile = dir_ / "secure.key";
    engine_->Set(std::make_unique<SecureFilePrefs>(options));
    AddPlatformServices(*engine_);
    AddServices<RunMode, ProfileContext>(*engine_);
    Resources& resources = engine_->GetResources();
    resources.Register(std::string(AllVehicles::kResourcePath),
                       [this](std::string_view) -> std::shared_ptr<Asset> {
                         auto catalogue = std::make_shared<AllVehicles>();
                         for (int id : catalogueIds_) {
                           AllVehiclesDatas d;
                           d.vehicleID = id;
                           d.vehicleName = "Car" + std::to_string(id);
                           d.vehicleDirName = "Cars/" + d.vehicleName;
                           catalogue->Data.push_back(d);
                         }
                         return catalogue;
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
