/*
 * Assembles a car from child objects and components under one root, and a floor to drive it on.
 * BuildCar makes and places the root, then hands it to BuildCarOn, which adds the body, the
 * wheels, the rigid body and last the controller.
 */
#include "support/DrivableCar.h"

#include <memory>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace gh::test {

namespace {

constexpr glm::vec3 kBodySize{1.8f, 0.6f, 4.2f};
constexpr const char* kWheelNames[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
// Same order as kWheelNames, relative to the root: left is negative x and front is positive z, so
// the axles stand 1.35 + 1.3 = 2.65 apart.
constexpr glm::vec3 kWheelPlaces[4] = {
    {-0.78f, 0.45f, 1.35f}, {0.78f, 0.45f, 1.35f}, {-0.78f, 0.45f, -1.3f}, {0.78f, 0.45f, -1.3f}};

void Draw(Object& o, Mesh mesh) {
  o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)),
                               std::make_shared<Material>());
}

void AddWheel(Object& root, int i, const CarOptions& o) {
  Scene& s = root.GetScene();
  Object& w = s.CreateObject(kWheelNames[i], &root);
  w.GetTransform().SetLocalPosition(kWheelPlaces[i]);
  auto& wheel = w.AddComponent<WheelCollider>();
  // Without a model the collider stays on the car and its wheelModel is left unset.
  if (!o.wheelModels) return;
  // The model hangs under the root beside its collider, not under it, and starts at height 0.45 -
  // 0.2 = 0.25.
  Object& model = s.CreateObject(std::string(kWheelNames[i]) + "Model", &root);
  model.GetTransform().SetLocalPosition(kWheelPlaces[i] - glm::vec3(0.f, 0.2f, 0.f));
  if (o.meshes) Draw(model, MeshBuilder::Cylinder(0.34f, 0.25f));
  wheel.wheelModel.Reset(&model);
}

}  // namespace

VehicleController& BuildCarOn(Object& root, const CarOptions& o) {
  root.SetTag("Player");
  Object& body = root.GetScene().CreateObject("Body", &root);
  // With a height of 0.6 the box spans 0.4 to 1.0 above the root.
  body.GetTransform().SetLocalPosition({0.f, 0.7f, 0.f});
  body.AddComponent<BoxCollider>(kBodySize);
  if (o.meshes) Draw(body, MeshBuilder::RoundedBox(kBodySize, 0.1f));
  if (o.wheels)
    for (int i = 0; i < 4; ++i) AddWheel(root, i, o);
  root.AddComponent<Rigidbody>(RigidbodySettings{.mass = 1350.f,
                                                 .angularDrag = 0.05f,
                                                 .interpolate = o.interpolate,
                                                 .centerOfMass = glm::vec3(0.f, 0.35f, 0.f)});
  return root.AddComponent<VehicleController>(o.spec);
}

VehicleController& BuildCar(Scene& s, const CarOptions& o) {
  Object& root = s.CreateObject(o.name);
  root.GetTransform().SetPosition(o.position);
  return BuildCarOn(root, o);
}

Object& BuildGround(Scene& s, float halfSize) {
  Object& ground = s.CreateObject("Ground");
  // The box is 1 high, so a centre at -0.5 brings its top to 0; a halfSize of 1500 gives sides of
  // 3000.
  ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
  ground.AddComponent<BoxCollider>(glm::vec3(2.f * halfSize, 1.f, 2.f * halfSize));
  return ground;
}

}  // namespace gh::test
