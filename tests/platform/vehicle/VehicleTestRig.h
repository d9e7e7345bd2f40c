// Shared set-up of the vehicle tests: a headless engine with an in-memory PlainPrefs, a
// flat ground and a car built like the game's car templates (body, four wheels with
// models, controller), plus helpers to drive it for whole seconds.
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
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "support/PlatformEngine.h"

namespace gh::test {

struct CarOptions {
  std::string name = "TestCar";
  glm::vec3 position{0.f, 0.1f, 0.f};
  VehicleSpec spec{};
  bool wheels = true;
  bool wheelModels = true;
  bool interpolate = false;
};

inline VehicleController& BuildCar(Scene& s, const CarOptions& o = {}) {
  Object& root = s.CreateObject(o.name);
  root.SetTag("Player");
  root.GetTransform().SetPosition(o.position);
  Object& body = s.CreateObject("Body", &root);
  body.GetTransform().SetLocalPosition({0.f, 0.7f, 0.f});
  body.AddComponent<BoxCollider>(glm::vec3(1.8f, 0.6f, 4.2f));
  body.AddComponent<MeshRenderer>(
      std::make_shared<Mesh>(MeshBuilder::RoundedBox({1.8f, 0.6f, 4.2f}, 0.1f)),
      std::make_shared<Material>());
  if (o.wheels) {
    const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    const glm::vec3 places[4] = {{-0.78f, 0.45f, 1.35f},
                                 {0.78f, 0.45f, 1.35f},
                                 {-0.78f, 0.45f, -1.3f},
                                 {0.78f, 0.45f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      Object& w = s.CreateObject(names[i], &root);
      w.GetTransform().SetLocalPosition(places[i]);
      auto& wheel = w.AddComponent<WheelCollider>();
      if (o.wheelModels) {
        Object& model = s.CreateObject(std::string(names[i]) + "Model", &root);
        model.GetTransform().SetLocalPosition(places[i] - glm::vec3(0.f, 0.2f, 0.f));
        model.AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(MeshBuilder::Cylinder(0.34f, 0.25f)),
            std::make_shared<Material>());
        wheel.wheelModel.Reset(&model);
      }
    }
  }
  root.AddComponent<Rigidbody>(RigidbodySettings{
      .mass = 1350.f, .angularDrag = 0.05f, .centerOfMass = glm::vec3(0.f, 0.35f, 0.f)});
  return root.AddComponent<VehicleController>(o.spec);
}

inline Object& BuildGround(Scene& s, float halfSize = 1500.f) {
  Object& ground = s.CreateObject("Ground");
  ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
  ground.AddComponent<BoxCollider>(glm::vec3(2.f * halfSize, 1.f, 2.f * halfSize));
  return ground;
}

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
  void Run(double seconds) {
    for (double t = 0.0; t + 1e-9 < seconds; t += 1.0 / 60.0) engine.Frame(1.0 / 60.0);
  }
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
    return std::atan2(f.x, f.z);
  }

  VehicleController* car = nullptr;
  DrivingScene scene;
};

}  // namespace gh::test
