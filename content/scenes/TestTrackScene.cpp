/*
 * Assembles a drivable scene from boxes and puts a player car in it. Ground, ramps and crates all
 * go through Slab, which gives a box its collider, material and mesh; the crates then get a
 * Rigidbody on top. The car comes last, instantiated at the spawn point and handed to the
 * VehicleRegistry. If that fails, an error is logged and the scenery stays without a player
 * vehicle.
 */
#include "content/scenes/TestTrackScene.h"

#include <cmath>
#include <numbers>
#include <string>

#include "content/vehicles/TestCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/audio/AudioListener.h"

namespace gh {

namespace {

// The number goes to the collider as its surface and also picks the glossiness in Slab; friction
// is 0.8 for both.
enum Surface { kAsphalt = 0, kGrass = 1 };

constexpr float kFieldSize = 900.f;
constexpr float kPadSize = 160.f;
constexpr float kRingRadius = 190.f;
constexpr float kRoadWidth = 14.f;
constexpr int kRingSegments = 64;

// A static box whose top face sits at `top`, drawn in `colour`.
Object& Slab(Scene& s, Object& parent, std::string name, glm::vec3 centre, glm::vec3 size,
             int surface, glm::vec4 colour, glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f)) {
  Object& o = s.CreateObject(std::move(name), &parent);
  // `centre` is the middle of the box, so the top lies half the height above it: a slab 1 high at
  // y = -0.48 has its top at 0.02.
  o.GetTransform().SetPosition(centre);
  o.GetTransform().SetRotation(rotation);
  o.AddComponent<BoxCollider>(size).SetMaterial({.friction = 0.8f, .surface = surface});
  auto material = std::make_shared<Material>(ShaderKind::Standard, name);
  material->SetColor("_Color", colour);
  material->SetFloat("_Glossiness", surface == kAsphalt ? 0.3f : 0.05f);
  o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box(size)), material);
  return o;
}

void BuildGround(Scene& s) {
  Object& ground = s.CreateObject("Ground");
  const glm::vec4 grass{0.28f, 0.45f, 0.2f, 1.f}, asphalt{0.2f, 0.2f, 0.22f, 1.f};
  Slab(s, ground, "Field", {0.f, -0.5f, 0.f}, {kFieldSize, 1.f, kFieldSize}, kGrass, grass);
  // The pad and the road stand 2 cm proud of the grass: a step the tyres roll over.
  Slab(s, ground, "Pad", {0.f, -0.48f, 0.f}, {kPadSize, 1.f, kPadSize}, kAsphalt, asphalt);
  // The ring road: straight segments around the pad, with a spur joining the two.
  const float step = 2.f * std::numbers::pi_v<float> / kRingSegments;
  // The side of a 64-sided polygon drawn around the ring's radius, 2 * 190 * tan(2.8 degrees) =
  // 18.7, plus 0.6 so that neighbours overlap along the centre line.
  const float length = 2.f * kRingRadius * std::tan(step * 0.5f) + 0.6f;
  for (int i = 0; i < kRingSegments; ++i) {
    const float a = step * static_cast<float>(i);
    const glm::vec3 at(kRingRadius * std::sin(a), -0.48f, kRingRadius * std::cos(a));
    // Segment 0 lies on +Z and the angle grows towards +X. The extra quarter turn lays the box's
    // long z side along the ring instead of across it.
    Slab(s, ground, "Road " + std::to_string(i), at, {kRoadWidth, 1.f, length}, kAsphalt, asphalt,
         glm::angleAxis(a + 0.5f * std::numbers::pi_v<float>, glm::vec3(0.f, 1.f, 0.f)));
  }
  // From the pad's edge at 80 to the ring's centre line at 190 is 110. The slab is 1 longer, so it
  // runs half a unit into both.
  const float spur = kRingRadius - kPadSize * 0.5f;
  Slab(s, ground, "Spur", {0.f, -0.48f, kPadSize * 0.5f + spur * 0.5f},
       {kRoadWidth, 1.f, spur + 1.f}, kAsphalt, asphalt);
}

void BuildRamps(Scene& s) {
  Object& ramps = s.CreateObject("Ramps");
  const glm::vec4 concrete{0.62f, 0.6f, 0.56f, 1.f};
  struct Ramp {
    glm::vec3 at;
    float degrees, length, width;
  };
  const Ramp list[] = {{{-40.f, 0.f, 30.f}, 10.f, 12.f, 8.f},
                       {{0.f, 0.f, 50.f}, 15.f, 10.f, 8.f},
                       {{40.f, 0.f, 30.f}, 6.f, 20.f, 10.f}};
  int n = 0;
  for (const Ramp& r : list) {
    // A slab tilted nose-up towards +Z, its low edge buried in the pad.
    const float rise = std::sin(glm::radians(r.degrees)) * r.length * 0.5f;
    const glm::quat tilt = glm::angleAxis(glm::radians(-r.degrees), glm::vec3(1.f, 0.f, 0.f));
    Slab(s, ramps, "Ramp " + std::to_string(n++), r.at + glm::vec3(0.f, rise - 0.45f, 0.f),
         {r.width, 1.f, r.length}, kAsphalt, concrete, tilt);
  }
}

void BuildCrates(Scene& s) {
  Object& crates = s.CreateObject("Crates");
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 4 - row; ++i) {
      // Rows of 4, 3 and 2, each shifted by half a crate. The bottom row starts at 0.52 - 0.5 =
      // 0.02, level with the pad's top, and gaps of 0.05 and 0.02 keep the crates from starting
      // inside one another.
      Object& crate =
          Slab(s, crates, "Crate", {-20.f + 1.05f * i + 0.5f * row, 0.52f + 1.02f * row, 70.f},
               glm::vec3(1.f), kAsphalt, {0.6f, 0.42f, 0.22f, 1.f});
      crate.AddComponent<Rigidbody>(RigidbodySettings{.mass = 30.f});
    }
}

void BuildCamera(Scene& s) {
  Object& camera = s.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0.f, 3.f, -8.f});
  // Reaches past the field's diagonal, 900 * 1.414 = 1273.
  camera.AddComponent<Camera>().SetFarClip(1500.f);
  camera.AddComponent<AudioListener>();
  camera.AddComponent<VehicleCamera>();
  Object& sun = s.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50.f, -30.f, 0.f});
  sun.AddComponent<Light>(LightType::Directional);
}

}  // namespace

void BuildTestTrackScene(Scene& scene) {
  BuildGround(scene);
  BuildRamps(scene);
  BuildCrates(scene);
  BuildCamera(scene);
  scene.CreateObject("MobileButtons").AddComponent<VehicleMobileButtons>();
  Object& spawn = scene.CreateObject("SpawnPoint");
  spawn.GetTransform().SetPosition({0.f, 0.05f, -40.f});
  Object* car = scene.Instantiate(kTestCarPath, spawn.GetTransform().Position(),
                                  spawn.GetTransform().Rotation());
  // One null check covers both failures: no car, or a car without a controller.
  VehicleController* controller = car ? car->GetComponent<VehicleController>() : nullptr;
  if (!controller) {
    Log::Error("TestTrack: the test car could not be spawned");
    return;
  }
  scene.GetEngine().Require<VehicleRegistry>().RegisterPlayerVehicle(*controller, true, true);
}

void RegisterTestTrack(Engine& engine) {
  // Has to happen before the scene is built, since BuildTestTrackScene instantiates the car by its
  // path.
  RegisterTestCar(engine.GetResources());
  engine.AddScene("TestTrack", BuildTestTrackScene);
}

}  // namespace gh
