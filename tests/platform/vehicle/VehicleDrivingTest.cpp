/*
 * Drives a simulated car through scripted inputs and checks speed, gears, steering, boost, engine
 * state and wheel poses. Each test builds its own OneCar, sets inputs with Drive and then advances
 * the scene, either for a fixed time or with RunUntil until a condition holds or a time limit
 * passes. Inputs stay in force until the next Drive call, so one call can cover many steps.
 * RollingGain and StepSteer bring a car to a set speed before measuring, so that two runs differ
 * only in the settings or inputs under comparison. Most limits are loose bounds on behaviour
 * rather than exact figures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/vehicle/VehicleTestRig.h"

namespace gh::test {
namespace {

// Sets only the top speed and the engine torque; the other fields keep the defaults of
// VehicleSpec, so tests can change one thing at a time.
VehicleSpec Spec(float maxSpeed, float torque = 350.f) {
  VehicleSpec spec;
  spec.maxSpeed = maxSpeed;
  spec.maxEngineTorque = torque;
  return spec;
}

TEST(VehicleDriving, AcceleratesToItsMaximumSpeedAndNoFurther) {
  OneCar rig({.spec = Spec(100.f)});
  EXPECT_LT(rig.car->SpeedKmh(), 0.5f);  // at rest on its springs
  rig.Drive({.throttle = 1.f});
  float fastest = 0.f;
  // The condition doubles as a sampler: each time it is checked it also records the highest speed,
  // so an overshoot on the way up is not missed.
  const double took = rig.scene.RunUntil(
      [&] {
        fastest = std::max(fastest, rig.car->SpeedKmh());
        return rig.car->SpeedKmh() > 99.f;
      },
      30.0);
  EXPECT_LT(took, 20.0);
  EXPECT_GT(rig.car->ForwardSpeed(), 0.f);
  // Another 300 steps of 1/60 s, five seconds at full throttle, show that the car holds its top
  // speed and exceeds it by no more than 0.5 km/h.
  for (int i = 0; i < 300; ++i) {
    rig.scene.Run(1.0 / 60.0);
    fastest = std::max(fastest, rig.car->SpeedKmh());
  }
  EXPECT_GT(rig.car->SpeedKmh(), 98.f);
  EXPECT_LE(fastest, 100.5f);
  // It drove straight down +Z.
  EXPECT_NEAR(rig.car->GetTransform().Position().x, 0.f, 1.f);
}

TEST(VehicleDriving, BrakingStopsTheCar) {
  OneCar rig({.spec = Spec(200.f)});
  rig.Drive({.throttle = 1.f});
  rig.scene.RunUntil([&] { return rig.car->SpeedKmh() > 80.f; }, 20.0);
  // Braking distance is taken along z alone, which is enough because the car runs straight down +Z
  // without steering.
  const float start = rig.car->GetTransform().Position().z;
  rig.Drive({.brake = 1.f});
  const double took = rig.scene.RunUntil([&] { return rig.car->SpeedKmh() < 0.5f; }, 10.0);
  EXPECT_LT(took, 5.0);
  const float distance = rig.car->GetTransform().Position().z - start;
  // 80 km/h with about 1 g of braking: some 25 m, certainly under 50.
  EXPECT_GT(distance, 15.f);
  EXPECT_LT(distance, 50.f);
  // A brake held at a standstill selects reverse, so this is checked as soon as the speed drops
  // below 0.5 km/h.
  EXPECT_FALSE(rig.car->Reversing());
}

TEST(VehicleDriving, GearsShiftUpUnderThrottleAndDownWhenBraking) {
  OneCar rig({.spec = Spec(220.f)});
  std::vector<int> gears;
  // Subscribed before the first throttle input so that the shift out of the lowest gear is
  // recorded too.
  rig.car->gearChanged.AddListener([&](int g) { gears.push_back(g); });
  rig.Drive({.throttle = 1.f});
  // Gears count from zero, so index 3 is reached through the shifts 1, 2, 3, which gives at least
  // three events. The label counts from one: index 3 reads "4".
  rig.scene.RunUntil([&] { return rig.car->CurrentGear() >= 3; }, 40.0);
  ASSERT_GE(gears.size(), 3u);
  EXPECT_EQ(gears[0], 1);
  EXPECT_TRUE(std::is_sorted(gears.begin(), gears.end()));
  EXPECT_EQ(rig.car->GearLabel(), std::to_string(rig.car->CurrentGear() + 1));
  rig.Drive({.brake = 0.6f});
  rig.scene.RunUntil([&] { return rig.car->SpeedKmh() < 1.f; }, 20.0);
  EXPECT_EQ(rig.car->CurrentGear(), 0);
  // Finds a neighbouring pair whose first gear is higher than its second; in 1, 2, 3, 2 that is
  // the pair 3, 2.
  const bool downshifted =
      std::adjacent_find(gears.begin(), gears.end(), std::greater<int>()) != gears.end();
  EXPECT_TRUE(downshifted);
}

// Speed gained over three seconds of full throttle from a rolling 60 km/h, where the
// tyres are not the limit any more.
float RollingGain(VehicleSpec spec, VehicleInputs inputs) {
  OneCar rig({.spec = spec});
  rig.Drive({.throttle = 1.f});
  rig.scene.RunUntil([&] { return rig.car->SpeedKmh() > 60.f; }, 30.0);
  // The wait ends at the first check above 60 km/h, so the gain is measured from the speed
  // actually reached, not from 60.
  const float start = rig.car->SpeedKmh();
  rig.Drive(inputs);
  rig.scene.Run(3.0);
  return rig.car->SpeedKmh() - start;
}

TEST(VehicleDriving, MoreTorqueMeansMoreAcceleration) {
  // A top speed of 300 km/h keeps the limiter from capping either run, which would hide the effect
  // of torque.
  const float weak = RollingGain(Spec(300.f, 200.f), {.throttle = 1.f});
  const float strong = RollingGain(Spec(300.f, 400.f), {.throttle = 1.f});
  EXPECT_GT(weak, 5.f);
  // Torque doubles, but only 30 percent more gain is required.
  EXPECT_GT(strong, weak * 1.3f);
}

TEST(VehicleDriving, BrakeAtAStandstillReversesAndThrottleGoesForwardAgain) {
  OneCar rig;
  rig.Drive({.brake = 1.f});
  rig.scene.Run(2.0);
  EXPECT_TRUE(rig.car->Reversing());
  EXPECT_EQ(rig.car->GearLabel(), "R");
  // ForwardSpeed is signed, so rolling backwards shows as a negative value.
  EXPECT_LT(rig.car->ForwardSpeed(), -1.f);
  rig.Drive({.throttle = 1.f});  // brakes the backwards roll, then drives forward
  rig.scene.Run(3.0);
  EXPECT_FALSE(rig.car->Reversing());
  EXPECT_GT(rig.car->ForwardSpeed(), 1.f);
}

TEST(VehicleDriving, SpeedSensitiveSteeringTurnsLessAtSpeed) {
  OneCar rig({.spec = Spec(200.f)});
  rig.Drive({.steer = 1.f});
  // Gives the steering half a second to reach full lock while the car stands still; that angle is
  // the reference for the run at speed.
  rig.scene.Run(0.5);
  const float parked = rig.car->FrontLeftWheelCollider()->SteerAngle();
  EXPECT_NEAR(parked, rig.car->Spec().maxSteerAngle, 0.5f);
  // Steer is left out and returns to its default, so the car gathers speed without holding the
  // lock from before.
  rig.Drive({.throttle = 1.f});
  rig.scene.RunUntil([&] { return rig.car->SpeedKmh() > 130.f; }, 30.0);
  rig.Drive({.throttle = 1.f, .steer = 1.f});
  rig.scene.Run(0.3);
  EXPECT_LT(std::abs(rig.car->FrontLeftWheelCollider()->SteerAngle()), parked * 0.5f);
  EXPECT_EQ(rig.car->RearLeftWheelCollider()->SteerAngle(), 0.f);
}

// Yaw after a step of full right steering at 60 km/h, under the current settings.
struct SteerResponse {
  float yaw = 0.f;
  // Largest absolute drift angle seen during the steering phase, whichever side the car slid to.
  float maxDrift = 0.f;
};
SteerResponse StepSteer(int preset, bool helper, float strength) {
  VehicleSpec spec = Spec(150.f);
  spec.steeringHelper = helper;
  spec.steerHelperLinearStrength = strength;
  spec.steerHelperAngularStrength = strength;
  // Switched off so that automatic counter-steer does not mask what the helper and the preset do.
  spec.counterSteering = false;
  OneCar rig({.spec = spec});
  rig.scene.Settings().SetBehaviour(preset);
  rig.Drive({.throttle = 1.f});
  rig.scene.RunUntil([&] { return rig.car->SpeedKmh() > 60.f; }, 20.0);
  const float start = rig.Yaw();
  rig.Drive({.throttle = 0.6f, .steer = 1.f});
  SteerResponse out;
  // 90 steps of 1/60 s are 1.5 s; drift is sampled at each step because its peak can pass before
  // the end, while yaw is the total change.
  for (int i = 0; i < 90; ++i) {
    rig.scene.Run(1.0 / 60.0);
    out.maxDrift = std::max(out.maxDrift, std::abs(rig.car->DriftAngle()));
  }
  out.yaw = rig.Yaw() - start;
  return out;
}

TEST(VehicleDriving, SteeringHelperChangesTheYawResponse) {
  const SteerResponse off = StepSteer(BehaviourPreset::kNormal, false, 0.f);
  const SteerResponse on = StepSteer(BehaviourPreset::kNormal, true, 1.f);
  EXPECT_GT(off.yaw, 0.2f);  // turned right
  EXPECT_GT(on.yaw, 0.2f);
  // The helper turns the car in as far as the tyres allow, where it would run wide alone.
  EXPECT_GT(on.yaw, off.yaw * 1.1f);
}

TEST(VehicleDriving, BehaviourPresetsChangeTheYawResponse) {
  // Helper and strength are the same in all three runs, leaving the preset as the only difference.
  const SteerResponse normal = StepSteer(BehaviourPreset::kNormal, true, 0.1f);
  const SteerResponse drift = StepSteer(BehaviourPreset::kDrift, true, 0.1f);
  const SteerResponse fun = StepSteer(BehaviourPreset::kFun, true, 0.1f);
  EXPECT_GT(drift.maxDrift, normal.maxDrift + 3.f);  // the rear steps out
  // Compared as an absolute difference: the preset has to change the yaw, in either direction.
  EXPECT_GT(std::abs(fun.yaw - normal.yaw), 0.05f);
  EXPECT_LT(fun.maxDrift, drift.maxDrift);
}

TEST(VehicleDriving, HandbrakeLocksTheRearWheels) {
  OneCar rig({.spec = Spec(150.f)});
  rig.Drive({.throttle = 1.f});
  rig.scene.RunUntil([&] { return rig.car->SpeedKmh() > 50.f; }, 20.0);
  rig.Drive({.handbrake = 1.f});
  rig.scene.Run(0.3);
  EXPECT_NEAR(rig.car->RearLeftWheelCollider()->Rpm(), 0.f, 5.f);
  // The front wheels still turn, so the stopped rear wheels are locked rather than merely at rest
  // with the car.
  EXPECT_GT(std::abs(rig.car->FrontLeftWheelCollider()->Rpm()), 100.f);
  EXPECT_GT(rig.car->SmokeRate(2), 0.f);  // the sliding rear tyres smoke
}

TEST(VehicleDriving, NosSpendsItsTankAndPushesHarder) {
  VehicleSpec spec = Spec(300.f, 200.f);
  spec.useNOS = true;
  // Both runs use the same spec and throttle and differ only in boost. The comparison without NOS
  // can ask for exactly equal floats because equal inputs repeat the same simulation.
  EXPECT_GT(RollingGain(spec, {.throttle = 1.f, .boost = 1.f}),
            RollingGain(spec, {.throttle = 1.f}) * 1.2f);
  // Without NOS fitted the boost input does nothing.
  EXPECT_EQ(RollingGain(Spec(300.f, 200.f), {.throttle = 1.f, .boost = 1.f}),
            RollingGain(Spec(300.f, 200.f), {.throttle = 1.f}));

  OneCar boosted({.spec = spec});
  boosted.Drive({.throttle = 1.f, .boost = 1.f});
  boosted.scene.Run(3.0);
  EXPECT_TRUE(boosted.car->Boosting());
  // A full tank is 1 and drains evenly over nosSeconds; with a value of 5, three seconds of boost
  // would leave 1 - 3/5 = 0.4.
  EXPECT_NEAR(boosted.car->NosTank(), 1.f - 3.f / spec.nosSeconds, 0.05f);
  boosted.scene.Run(3.0);
  EXPECT_EQ(boosted.car->NosTank(), 0.f);
  EXPECT_FALSE(boosted.car->Boosting());
  boosted.Drive({.throttle = 1.f});
  // Refilling starts only once nosRefillDelay has passed without boost, so the run covers the
  // delay plus three seconds of filling.
  boosted.scene.Run(spec.nosRefillDelay + 3.0);
  EXPECT_GT(boosted.car->NosTank(), 0.1f);
}

TEST(VehicleDriving, TurboBuildsPressureUnderThrottle) {
  VehicleSpec spec = Spec(200.f);
  spec.useTurbo = true;
  OneCar rig({.spec = spec});
  rig.Drive({.throttle = 1.f});
  rig.scene.Run(3.0);
  EXPECT_GT(rig.car->TurboPressure(), 0.5f);
  // Empty inputs release the throttle, and the pressure has to fall away within two seconds.
  rig.Drive({});
  rig.scene.Run(2.0);
  EXPECT_LT(rig.car->TurboPressure(), 0.1f);
}

TEST(VehicleDriving, EngineMustRunToDrive) {
  VehicleSpec spec;
  // With automatic starting on, the throttle alone would restart the engine, as the next test
  // shows.
  spec.autoStartEngine = false;
  OneCar rig({.spec = spec});
  rig.car->KillEngine();
  rig.Drive({.throttle = 1.f});
  rig.scene.Run(1.0);
  EXPECT_LT(rig.car->SpeedKmh(), 0.5f);
  EXPECT_LT(rig.car->EngineRpm(), 1.f);
  rig.car->StartEngine();
  // Checked before any step runs: StartEngine enters the starting state at once, while
  // EngineRunning is expected only after time has passed. The throttle given earlier is still held
  // and then moves the car.
  EXPECT_TRUE(rig.car->EngineStarting());
  rig.scene.Run(2.0);
  EXPECT_TRUE(rig.car->EngineRunning());
  EXPECT_GT(rig.car->SpeedKmh(), 5.f);
}

TEST(VehicleDriving, ThrottleStartsAStoppedEngineOfADrivenCar) {
  OneCar rig;
  rig.car->KillEngine();
  rig.Drive({.throttle = 1.f});
  rig.scene.Run(2.0);
  EXPECT_TRUE(rig.car->EngineRunning());
  EXPECT_GT(rig.car->SpeedKmh(), 5.f);
}

TEST(VehicleDriving, WheelModelsFollowAndSpinWithTheirWheels) {
  OneCar rig;
  WheelCollider& wheel = *rig.car->FrontLeftWheelCollider();
  Object& model = *wheel.wheelModel.Get();
  glm::vec3 centre;
  glm::quat rotation;
  wheel.GetWorldPose(centre, rotation);
  EXPECT_NEAR(glm::length(model.GetTransform().Position() - centre), 0.f, 1e-4f);
  const glm::quat before = model.GetTransform().Rotation();
  rig.Drive({.throttle = 0.5f});
  rig.scene.Run(0.7);
  wheel.GetWorldPose(centre, rotation);
  EXPECT_NEAR(glm::length(model.GetTransform().Position() - centre), 0.f, 1e-4f);
  // The dot product of two unit quaternions is the cosine of half the angle between them, and its
  // sign carries no meaning because q and -q are the same rotation. Below 0.9999 the model has
  // turned by more than about 1.6 degrees.
  EXPECT_LT(std::abs(glm::dot(before, model.GetTransform().Rotation())), 0.9999f);
}

TEST(VehicleDriving, WheelModelsStayOnAnInterpolatedCar) {
  OneCar rig({.spec = Spec(150.f), .interpolate = true});
  Object& model = *rig.car->RearRightWheelCollider()->wheelModel.Get();
  // Taken in the car's own space, so the offset stays comparable however far the car has driven or
  // turned.
  const glm::vec3 rest =
      rig.car->GetTransform().InverseTransformPoint(model.GetTransform().Position());
  rig.Drive({.throttle = 1.f, .steer = 0.3f});
  // A time below the limit proves that the speed was reached; otherwise the loop would be checking
  // a slow car.
  ASSERT_LT(rig.scene.RunUntil([&] { return rig.car->SpeedKmh() > 80.f; }, 30.0), 30.0);
  for (int i = 0; i < 50; ++i) {
    rig.scene.engine.Frame(1.0 / 144.0);  // shown between steps
    const glm::vec3 now =
        rig.car->GetTransform().InverseTransformPoint(model.GetTransform().Position());
    // Only x and z are compared, since suspension travel legitimately moves a wheel up and down.
    EXPECT_NEAR(now.x, rest.x, 0.05f);
    EXPECT_NEAR(now.z, rest.z, 0.05f);
  }
}

TEST(VehicleDriving, NamedWheelsAreFoundByPosition) {
  OneCar rig;
  const Scene& s = rig.scene.GetScene();
  EXPECT_EQ(&rig.car->FrontLeftWheelCollider()->GetObject(), s.Find("FrontLeft"));
  EXPECT_EQ(&rig.car->FrontRightWheelCollider()->GetObject(), s.Find("FrontRight"));
  EXPECT_EQ(&rig.car->RearLeftWheelCollider()->GetObject(), s.Find("RearLeft"));
  EXPECT_EQ(&rig.car->RearRightWheelCollider()->GetObject(), s.Find("RearRight"));
  EXPECT_EQ(rig.car->AllWheelColliders().size(), 4u);
}

TEST(VehicleDriving, SameInputsGiveTheSameDrive) {
  // Builds a fresh car per call and returns a hash of the physics state after five seconds, so no
  // state carries over between runs.
  const auto drive = [](int preset) {
    OneCar rig({.spec = Spec(180.f)});
    rig.scene.Settings().SetBehaviour(preset);
    rig.Drive({.throttle = 1.f});
    rig.scene.Run(3.0);
    rig.Drive({.throttle = 0.7f, .steer = 0.8f, .handbrake = 0.3f});
    rig.scene.Run(2.0);
    return rig.scene.GetScene().System<PhysicsWorld>().StateHash();
  };
  EXPECT_EQ(drive(BehaviourPreset::kDrift), drive(BehaviourPreset::kDrift));
  // Guards the equality check: a hash that ignored the motion would pass that one but fail here.
  EXPECT_NE(drive(BehaviourPreset::kDrift), drive(BehaviourPreset::kNormal));
}

TEST(VehicleDriving, BadInputsAndIncompleteCarsKeepStepping) {
  const float nan = std::nanf("");
  OneCar rig;
  rig.Drive({.throttle = nan, .brake = 2.f, .steer = nan, .handbrake = -1.f, .boost = nan});
  rig.scene.Run(0.5);
  EXPECT_TRUE(std::isfinite(rig.car->GetTransform().Position().z));
  // Through Drive, NaN becomes 0 and values outside the range are clamped, so a brake of 2 reads
  // back as 1.
  EXPECT_EQ(rig.car->Inputs().throttle, 0.f);
  EXPECT_EQ(rig.car->Inputs().brake, 1.f);
  rig.car->SetExternallyControlled(true);
  rig.car->SetSteerInput(nan);
  rig.car->SetThrottleInput(0.5f);
  rig.car->SetThrottleInput(nan);
  // The external setter treats NaN differently from Drive: it ignores the call and keeps the last
  // good value, here 0.5.
  EXPECT_EQ(rig.car->ExternalInputs().throttle, 0.5f);

  OneCar noWheels({.wheels = false});
  noWheels.Drive({.throttle = 1.f, .steer = 1.f});
  noWheels.scene.Run(1.0);
  // Without wheels the list is empty and the named lookups return null, so callers have to check
  // before using them.
  EXPECT_TRUE(noWheels.car->AllWheelColliders().empty());
  EXPECT_EQ(noWheels.car->FrontLeftWheelCollider(), nullptr);
  EXPECT_TRUE(std::isfinite(noWheels.car->GetTransform().Position().y));

  OneCar noModels({.wheelModels = false});
  noModels.Drive({.throttle = 1.f});
  noModels.scene.Run(1.0);
  EXPECT_GT(noModels.car->SpeedKmh(), 3.f);
  // A wheel lost on the way: the car goes on with three.
  noModels.car->RearRightWheelCollider()->GetObject().SetActive(false);
  noModels.scene.Run(1.0);
  EXPECT_TRUE(std::isfinite(noModels.car->GetTransform().Position().y));
}

}  // namespace
}  // namespace gh::test
