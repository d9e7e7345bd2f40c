#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/WheelCollider.h"

namespace gh::test {
namespace {

constexpr float kMass = 1200.f;
constexpr float kWheelY = 0.4f;  // suspension top, above the car's origin

// Holds plain pointers to objects that belong to the scene, so it must not be used after the scene
// is gone. It starts empty and is filled by MakeCar inside the build callback.
struct Car {
  Object* root = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // FL, FR, RL, RR
  Rigidbody& Body() const { return *root->GetComponent<Rigidbody>(); }
  void Torque(float t) const {
    for (WheelCollider* w : wheels) w->SetMotorTorque(t);
  }
  void Brake(float t) const {
    for (WheelCollider* w : wheels) w->SetBrakeTorque(t);
  }
  void Steer(float degrees) const {
    // Only the front pair steers, so the wheel order noted above has to match the places in
    // MakeCar.
    wheels[0]->SetSteerAngle(degrees);
    wheels[1]->SetSteerAngle(degrees);
  }
};

// The root carries the Rigidbody, while the box and the wheels sit on children and attach to it.
// The centre of mass is given as 0.3 above the root, lower than the box's own centre at 0.6.
Car MakeCar(Scene& s, glm::vec3 position) {
  Car car;
  car.root = &s.CreateObject("Car");
  car.root->GetTransform().SetPosition(position);
  Object& body = s.CreateObject("Body", car.root);
  body.GetTransform().SetLocalPosition({0.f, 0.6f, 0.f});
  body.AddComponent<BoxCollider>(glm::vec3(1.8f, 0.5f, 4.f));
  const glm::vec3 places[4] = {{-0.8f, kWheelY, 1.3f},
                               {0.8f, kWheelY, 1.3f},
                               {-0.8f, kWheelY, -1.3f},
                               {0.8f, kWheelY, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    Object& w = s.CreateObject("Wheel" + std::to_string(i), car.root);
    w.GetTransform().SetLocalPosition(places[i]);
    car.wheels[i] = &w.AddComponent<WheelCollider>();
  }
  car.root->AddComponent<Rigidbody>(
      RigidbodySettings{.mass = kMass, .centerOfMass = glm::vec3(0.f, 0.3f, 0.f)});
  return car;
}

// A scene of ground (of that half size) and the car at `at`, woken but not yet stepped.
struct CarOnGround {
  explicit CarOnGround(float groundHalfSize, glm::vec3 at = {0.f, 0.1f, 0.f})
      : scene([this, groundHalfSize, at](Scene& s) {
          MakeGround(s, groundHalfSize);
          car = MakeCar(s, at);
        }) {}
  Car car;
  PhysicsScene scene;
};

float Yaw(const Object& o) {
  // The height part is left out, so pitch hardly matters. Facing +Z gives 0, and a forward of
  // (0.3, 0, 0.95) gives about 0.31.
  const glm::vec3 f = o.GetTransform().Forward();
  return std::atan2(f.x, f.z);  // positive: heading turned towards +X
}

TEST(WheelColliders, CarSettlesOnItsSuspension) {
  CarOnGround rig(50.f, {0.f, 0.5f, 0.f});
  Car& car = rig.car;
  PhysicsScene& scene = rig.scene;
  scene.Run(3.0);
  EXPECT_EQ(scene.World().VehicleCount(), 1u);
  float load = 0.f;
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
    EXPECT_EQ(&hit.collider->GetObject(), scene.GetScene().Find("Ground"));
    load += hit.force;
  }
  EXPECT_NEAR(load, kMass * 9.81f, kMass * 9.81f * 0.02f);
  // Each spring carries a quarter: it sits compressed by m g / 4k from its free length.
  const float sag = kMass * 9.81f / 4.f / 35000.f;
  const float expected = 0.34f - (kWheelY - (0.2f - sag));
  EXPECT_NEAR(car.root->GetTransform().Position().y, expected, 0.01f);
  EXPECT_LT(glm::length(car.Body().Velocity()), 0.02f);
  glm::vec3 centre;
  glm::quat rotation;
  car.wheels[0]->GetWorldPose(centre, rotation);
  EXPECT_NEAR(centre.y, 0.34f, 0.01f);
  EXPECT_NEAR(centre.x, -0.8f, 1e-3f);
}

TEST(WheelColliders, AWheelStandsOnAStepUnderAnyPartOfItsTread) {
  // One surface, as the roads build it: low ground, an upright face and a 0.15 m step,
  // its edge along the car at `edge`. The left wheels' centres (at x = -0.8) are off the
  // step; the tread, 0.25 m wide, reaches onto it by what is left.
  struct Case {
    float edge, wheelOnStep;
  };
  for (const Case c : {Case{-0.75f, 0.15f},  // the tread 7.5 cm onto the step: on it
                       Case{-0.7f, 0.15f},   // 2.5 cm
                       Case{-0.6f, 0.f}}) {  // clear of it by 7.5 cm: on the ground
    constexpr float kStep = 0.15f, kFar = 20.f;
    PhysicsScene scene([&c](Scene& s) {
      const std::vector<glm::vec3> v = {
          {-kFar, 0.f, -kFar},    {c.edge, 0.f, -kFar}, {-kFar, 0.f, kFar},    {c.edge, 0.f, kFar},
          {c.edge, kStep, -kFar}, {kFar, kStep, -kFar}, {c.edge, kStep, kFar}, {kFar, kStep, kFar}};
      // Low ground, the step's face (towards -x) and its top, all facing out.
      std::vector<std::uint32_t> i = {0, 2, 1, 1, 2, 3, 1, 3, 4, 4, 3, 6, 4, 6, 5, 5, 6, 7};
      s.CreateObject("Surface").AddComponent<MeshCollider>(v, std::move(i));
      MakeCar(s, {0.f, 0.4f, 0.f});
    });
    scene.Run(2.0);
    const std::string where = "step edge at " + std::to_string(c.edge);
    Object* car = scene.GetScene().Find("Car");
    ASSERT_NE(car, nullptr);
    int n = 0;
    for (WheelCollider* w : car->GetComponentsInChildren<WheelCollider>()) {
      WheelHit hit;
      ASSERT_TRUE(w->GetGroundHit(hit)) << where;
      const bool left = w->GetTransform().LocalPosition().x < 0.f;
      EXPECT_NEAR(hit.point.y, left ? c.wheelOnStep : kStep, 0.01f) << where << ", wheel " << n++;
    }
    // On the step the car stands level; off it, tipped by the step across its track.
    const float tilt = glm::degrees(std::acos(car->GetTransform().Up().y));
    EXPECT_NEAR(tilt, c.wheelOnStep > 0.f ? 0.f : 5.4f, 1.f) << where;
  }
}

TEST(WheelColliders, TorqueDrivesForwardAndBrakesStop) {
  CarOnGround rig(500.f);
  Car& car = rig.car;
  PhysicsScene& scene = rig.scene;
  scene.Run(1.0);
  car.Torque(400.f);
  scene.Run(3.0);
  const float speed = car.Body().Velocity().z;
  EXPECT_GT(speed, 5.f);
  EXPECT_GT(car.root->GetTransform().Position().z, 5.f);
  EXPECT_NEAR(car.Body().Velocity().x, 0.f, 0.05f);
  // The wheels roll with the ground: rpm matches the speed.
  EXPECT_NEAR(car.wheels[2]->AngularVelocity() * 0.34f, speed, 0.3f);
  EXPECT_GT(car.wheels[2]->Rpm(), 100.f);

  car.Torque(0.f);
  car.Brake(3000.f);
  scene.Run(3.0);
  EXPECT_LT(std::abs(car.Body().Velocity().z), 0.1f);
  EXPECT_NEAR(car.wheels[0]->Rpm(), 0.f, 1.f);
}

TEST(WheelColliders, TooMuchTorqueSpinsTheWheelsAndSlips) {
  CarOnGround rig(500.f);
  Car& car = rig.car;
  PhysicsScene& scene = rig.scene;
  scene.Run(1.0);
  car.wheels[2]->SetMotorTorque(6000.f);
  car.wheels[3]->SetMotorTorque(6000.f);
  scene.Run(0.5);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.3f);
  // Grip caps the push: no more than the friction of the driven wheels' load.
  EXPECT_LT(car.Body().Velocity().z, 0.5f * 9.81f * 0.5f * 1.1f);
}

TEST(WheelColliders, SteeringTurnsTowardsPositiveAngles) {
  CarOnGround rig(500.f);
  Car& car = rig.car;
  PhysicsScene& scene = rig.scene;
  scene.Run(1.0);
  car.Torque(200.f);
  car.Steer(20.f);
  scene.Run(3.0);
  EXPECT_GT(Yaw(*car.root), 0.3f);
  EXPECT_GT(car.root->GetTransform().Position().x, 1.f);
  glm::vec3 centre;
  glm::quat rotation;
  car.wheels[0]->GetWorldPose(centre, rotation);
  // The axle (free of the spin) turned with the steering: its right end points back.
  const glm::vec3 axle = rotation * glm::vec3(1.f, 0.f, 0.f);
  EXPECT_LT(glm::dot(axle, car.root->GetTransform().Forward()), -0.2f);
}

TEST(WheelColliders, MovingTheColliderMovesTheWheel) {
  CarOnGround rig(50.f);
  Car& car = rig.car;
  PhysicsScene& scene = rig.scene;
  scene.Run(2.0);
  Transform& front = car.wheels[0]->GetTransform();
  front.SetLocalPosition(front.LocalPosition() - glm::vec3(0.1f, 0.f, 0.f));  // track offset
  scene.Run(0.2);
  glm::vec3 centre;
  glm::quat rotation;
  car.wheels[0]->GetWorldPose(centre, rotation);
  EXPECT_NEAR(centre.x, -0.9f, 0.01f);

  // Raised by a metre, the wheel hangs in the air until it is put back.
  front.SetPosition(front.Position() + glm::vec3(0.f, 1.f, 0.f));
  scene.Run(0.1);
  EXPECT_FALSE(car.wheels[0]->IsGrounded());
  front.SetPosition(front.Position() - glm::vec3(0.f, 1.f, 0.f));
  scene.Run(0.5);
  EXPECT_TRUE(car.wheels[0]->IsGrounded());
}

TEST(WheelColliders, BadInputsAndRemovedWheelsKeepStepping) {
  CarOnGround rig(50.f);
  Car& car = rig.car;
  PhysicsScene& scene = rig.scene;
  const float nan = std::nanf("");
  car.wheels[0]->SetMotorTorque(nan);
  car.wheels[0]->SetSteerAngle(nan);
  car.wheels[0]->SetBrakeTorque(-5.f);
  car.wheels[1]->settings.radius = nan;
  car.wheels[1]->settings.spring = -1.f;
  scene.Run(1.0);
  EXPECT_EQ(car.wheels[0]->MotorTorque(), 0.f);
  EXPECT_EQ(car.wheels[0]->BrakeTorque(), 0.f);
  EXPECT_TRUE(std::isfinite(car.root->GetTransform().Position().y));

  car.wheels[3]->GetObject().SetActive(false);
  scene.Run(0.5);
  EXPECT_EQ(car.Body().Wheels().size(), 3u);
  for (WheelCollider* w : car.wheels) w->GetObject().SetActive(false);
  scene.Run(1.0);
  EXPECT_EQ(scene.World().VehicleCount(), 0u);
  EXPECT_TRUE(std::isfinite(car.root->GetTransform().Position().y));
}

// --- determinism -----------------------------------------------------------------------------
std::uint64_t RunScenario(double frame, double seconds) {
  Car car;
  PhysicsScene scene([&](Scene& s) {
    MakeGround(s, 500.f);
    car = MakeCar(s, {0.f, 0.3f, 0.f});
    // The crates are offset by 0.4 sideways and start with gaps of 0.1 between them, so they drop
    // onto each other and make many contacts whose order could change the outcome.
    for (int i = 0; i < 5; ++i) {
      Object& box = s.CreateObject("Crate");
      box.GetTransform().SetPosition({0.4f * i, 0.5f + 1.1f * i, 12.f});
      box.AddComponent<BoxCollider>(glm::vec3(1.f));
      box.AddComponent<Rigidbody>(RigidbodySettings{.mass = 40.f});
    }
  });
  car.Torque(350.f);
  car.Steer(4.f);
  scene.Run(seconds, frame);
  // The hash stands for the state of the whole world, so equal hashes ask for identical results
  // and not merely close ones.
  return scene.World().StateHash();
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameStateWhateverTheFrameRate) {
  // Every call builds its own scene, so nothing carries over from one run to the next.
  const std::uint64_t first = RunScenario(1.0 / 60.0, 4.0);
  EXPECT_EQ(first, RunScenario(1.0 / 60.0, 4.0));
  // Frames of 1/50 s owe exactly one fixed step each: the same 200 steps.
  EXPECT_EQ(first, RunScenario(1.0 / 50.0, 4.0));
  // One second less means 50 fewer steps. This guards against a hash that comes out the same for
  // every state.
  EXPECT_NE(first, RunScenario(1.0 / 60.0, 3.0));
}

}  // namespace
}  // namespace gh::test
