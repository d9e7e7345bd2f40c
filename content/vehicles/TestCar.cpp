/*
 * Builds a drivable car from constants and generated meshes, without a data file. BuildTestCar
 * fills the given root with the rigid body, box colliders, visible shells, lamps and horn, then
 * calls BuildWheels and finishes with the controller and engine sound. The axle, track and
 * suspension constants feed both the wheel colliders and the wheel models, so a change there keeps
 * the two aligned.
 */
#include "content/vehicles/TestCar.h"

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/EngineSoundComponent.h"
#include "platform/vehicle/VehicleController.h"

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"

namespace gh {

namespace {

constexpr float kMass = 1250.f;
constexpr float kWheelRadius = 0.33f;
constexpr float kTravel = 0.22f;
constexpr float kHalfTrack = 0.78f;
constexpr float kFrontAxle = 1.3f, kRearAxle = -1.25f;
// 0.33 + 0.11 = 0.44 m. With the suspension halfway through its 0.22 m travel, the wheel centre is
// at 0.33 m, one radius up, so the tyre just touches the ground.
constexpr float kHubHeight = kWheelRadius + kTravel * 0.5f;  // suspension top above the ground

// The position is relative to the parent. The wheel holders sit at zero, so the corners under them
// can use car-space coordinates.
Object& Child(Object& parent, std::string name, glm::vec3 at = glm::vec3(0.f)) {
  Object& o = parent.GetScene().CreateObject(std::move(name), &parent);
  o.GetTransform().SetLocalPosition(at);
  return o;
}

// Each call makes a new material, so changing one part's paint leaves the other parts alone.
std::shared_ptr<Material> Paint(glm::vec4 colour, float metallic, float gloss) {
  auto m = std::make_shared<Material>(ShaderKind::Standard, "TestCar Paint");
  m->SetColor("_Color", colour);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// Takes the mesh by value and moves it into shared ownership; a caller that moved its mesh in must
// not use it afterwards.
void Draw(Object& o, Mesh mesh, std::shared_ptr<Material> material) {
  o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
}

VehicleSpec Spec() {
  VehicleSpec spec;
  spec.maxEngineTorque = 320.f;
  spec.maxSpeed = 210.f;
  spec.brakeTorque = 2400.f;
  spec.drive = DriveType::RearWheel;
  spec.steerHelperLinearStrength = 0.15f;
  spec.steerHelperAngularStrength = 0.15f;
  return spec;
}

void BuildWheels(Object& root) {
  Object& colliders = Child(root, "Wheel Colliders");
  Object& models = Child(root, "Wheel Models");
  WheelColliderSettings wheel;
  wheel.radius = kWheelRadius;
  wheel.suspensionDistance = kTravel;
  // One wheel carries 1250 * 9.81 / 4 = 3066 N; over 0.11 m that gives about 27,900 N/m. Since it
  // derives from kMass and kTravel, the ride height holds when either changes.
  wheel.spring = kMass * 9.81f * 0.25f / (kTravel * 0.5f);  // half travel at rest
  wheel.damper = wheel.spring * 0.13f;
  struct Corner {
    const char* name;
    float x, z;
  };
  const Corner corners[] = {{"FrontLeft", -kHalfTrack, kFrontAxle},
                            {"FrontRight", kHalfTrack, kFrontAxle},
                            {"RearLeft", -kHalfTrack, kRearAxle},
                            {"RearRight", kHalfTrack, kRearAxle}};
  for (const Corner& c : corners) {
    // Tyre and rim hang under one holder per corner, and the collider refers to that holder, so
    // moving it carries both.
    Object& model = Child(models, c.name, {c.x, kWheelRadius, c.z});
    Mesh tyre = MeshBuilder::Cylinder(kWheelRadius, 0.24f, 20);
    // A quarter turn about Z brings the Y axis onto X, the direction of the axle.
    MeshBuilder::Transform(tyre, glm::rotate(glm::mat4(1.f), glm::radians(90.f), {0.f, 0.f, 1.f}));
    Draw(Child(model, "Wheel"), std::move(tyre), Paint({0.06f, 0.06f, 0.06f, 1.f}, 0.f, 0.2f));
    // The rim is 1 cm wider than the tyre, so its faces stand 5 mm proud on each side instead of
    // being hidden inside.
    Mesh rim = MeshBuilder::Cylinder(kWheelRadius * 0.62f, 0.25f, 12);
    MeshBuilder::Transform(rim, glm::rotate(glm::mat4(1.f), glm::radians(90.f), {0.f, 0.f, 1.f}));
    Draw(Child(model, "Rim"), std::move(rim), Paint({0.75f, 0.75f, 0.78f, 1.f}, 0.9f, 0.8f));
    Object& collider = Child(colliders, c.name, {c.x, kHubHeight, c.z});
    collider.AddComponent<WheelCollider>(wheel).wheelModel.Reset(&model);
  }
}

}  // namespace

void BuildTestCar(Object& root) {
  root.SetTag("Player");
  RigidbodySettings body;
  body.mass = kMass;
  // Lies 0.17 m below the centre of the body box, which makes the car harder to roll.
  body.centerOfMass = glm::vec3(0.f, 0.45f, 0.05f);
  body.interpolate = true;
  root.AddComponent<Rigidbody>(body);
  // The body box spans 0.345 to 0.895 m in height and the cabin box starts exactly at 0.895, so
  // they meet without a gap. The drawn shells below repeat these centres and sizes; change both
  // together.
  Child(root, "Body Collider", {0.f, 0.62f, 0.f})
      .AddComponent<BoxCollider>(glm::vec3(1.76f, 0.55f, 4.1f));
  Child(root, "Cabin Collider", {0.f, 1.12f, -0.25f})
      .AddComponent<BoxCollider>(glm::vec3(1.4f, 0.45f, 1.9f));
  Draw(Child(root, "Body", {0.f, 0.62f, 0.f}), MeshBuilder::RoundedBox({1.76f, 0.55f, 4.1f}, 0.12f),
       Paint({0.8f, 0.1f, 0.08f, 1.f}, 0.4f, 0.8f));
  Draw(Child(root, "Cabin", {0.f, 1.12f, -0.25f}),
       MeshBuilder::RoundedBox({1.4f, 0.45f, 1.9f}, 0.1f),
       Paint({0.1f, 0.12f, 0.16f, 1.f}, 0.2f, 0.95f));
  for (const float side : {-0.6f, 0.6f}) {
    // The body's front face is at z = 2.05, so the lamps sit 1 cm ahead of it.
    Object& lamp =
        Child(root, side < 0.f ? "HeadlightLeft" : "HeadlightRight", {side, 0.7f, 2.06f});
    Light& light = lamp.AddComponent<Light>(LightType::Spot);
    light.SetRange(45.f);
    light.SetSpotAngle(55.f);
    light.SetIntensity(2.f);
    light.SetCastsShadows(false);
  }
  AudioSourceSettings horn;
  horn.clip = AudioSynth::Horn();
  horn.spatialBlend = 1.f;
  horn.minDistance = 3.f;
  root.AddComponent<AudioSource>(horn);
  Child(root, "DriverCamera", {-0.35f, 1.18f, 0.05f});
  BuildWheels(root);
  // Added after BuildWheels, so the wheel colliders already exist under the root at this point.
  root.AddComponent<VehicleController>(Spec());
  Object& sound = Child(root, "EngineSounds");
  sound.SetTag("EngineSounds");
  sound.AddComponent<EngineSoundComponent>();
}

void RegisterTestCar(Resources& resources) {
  // The loader ignores the requested path and returns a new Template around BuildTestCar on every
  // call.
  resources.Register(std::string(kTestCarPath), [](std::string_view) {
    return std::make_shared<Template>("TestCar", BuildTestCar);
  });
}

}  // namespace gh
