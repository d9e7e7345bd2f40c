// Shared set-up of the vehicle tests: a headless engine with an in-memory PlainPrefs, a
// flat ground and the drivable test car, plus helpers to drive it for whole seconds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "support/DrivableCar.h"
#include "support/Frames.h"
#include "support/PlatformEngine.h"

namespace gh::test {

class DrivingScene {
 public:
  explicit DrivingScene(std::function<void(Scene&)> build) {
    engine.Set(std::make_unique<PlainPrefs>(std::filesystem::path()));
    engine.AddScene("Drive", [build = std::move(build)](Scene& s) { build(s); });
    engine.LoadScene(0);
    engine.Frame(0.0);
  }
  Scene& GetScene() { return *engine.ActiveScene(); }
  VehicleRegistry& Registry() { return engine.Require<VehicleRegistry>(); }
  VehicleControllerSettings& Settings() { return engine.Require<VehicleControllerSettings>(); }
  void Run(double seconds) { RunFrames(engine, seconds); }
  // Runs until `done` holds or `limit` seconds pass; returns the seconds it took.
  double RunUntil(const std::function<bool()>& done, double limit) {
    double t = 0.0;
    while (t < limit && !done()) {
      engine.Frame(1.0 / 60.0);
      t += 1.0 / 60.0;
    }
    return t;
  }

  test::PlatformEngine engine;
};

// A scene with ground and one car that is the registered, running player car.
struct OneCar {
  // The build reads options by reference, which holds because DrivingScene runs it inside its own
  // constructor.
  explicit OneCar(CarOptions options = {})
      : scene([&](Scene& s) {
          BuildGround(s);
          car = &BuildCar(s, options);
        }) {
    scene.Registry().RegisterPlayerVehicle(*car, true, true);
    scene.Run(0.5);  // settle on the springs
  }
  void Drive(VehicleInputs inputs) { scene.Registry().SetScriptedInputs(inputs); }
  float Yaw() const {
    const glm::vec3 f = car->GetTransform().Forward();
    // In radians: 0 when the car faces +z and about 1.57 when it faces +x.
    return std::atan2(f.x, f.z);
  }

  // Must stay declared before scene. Members are initialised in order, and the build run by scene
  // fills this pointer; declared after it, the nullptr here would wipe the result.
  VehicleController* car = nullptr;
  DrivingScene scene;
};

}  // namespace gh::test
