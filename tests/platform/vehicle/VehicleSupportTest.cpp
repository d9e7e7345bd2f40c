/*
 * Checks the car's driving inputs, cameras, engine sound, on-screen controls, damage, smoke and
 * lights in small headless scenes. A builder lambda fills the scene, input then comes from
 * scripted values, keys, touches or direct calls, and simulated time usually runs before the
 * results are read from the car or its components. The order matters: scripted inputs, held keys
 * and touches stay in force until they are replaced or released, so later steps of a test often
 * rely on what an earlier one left set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicle/CameraShakeService.h"
#include "platform/vehicle/EngineSoundComponent.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "platform/vehicle/VehicleTestRig.h"

#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace gh::test {
namespace {

// --- registry ------------------------------------------------------------------------------------
TEST(VehicleRegistry, RegistersThePlayerCarWithItsFlags) {
  // Declared ahead of the scene because the builder lambda writes through this pointer while the
  // scene is being constructed; it is usable as soon as the constructor returns.
  VehicleController* car = nullptr;
  DrivingScene scene([&](Scene& s) {
    BuildGround(s);
    car = &BuildCar(s);
  });
  VehicleRegistry& registry = scene.Registry();
  VehicleController* announced = nullptr;
  // The listener has to be in place before the registration: the announcement is checked straight
  // after the call, with no frame run in between.
  registry.playerVehicleChanged.AddListener([&](VehicleController* v) { announced = v; });
  registry.RegisterPlayerVehicle(*car, false, false);
  EXPECT_EQ(registry.PlayerVehicle(), car);
  EXPECT_EQ(announced, car);
  EXPECT_FALSE(car->CanControl());
  EXPECT_FALSE(car->EngineRunning());
  EXPECT_EQ(registry.Vehicles().size(), 1u);

  registry.SetScriptedInputs(VehicleInputs{.throttle = 1.f});
  scene.Run(1.0);
  EXPECT_LT(car->SpeedKmh(), 0.5f);  // not controllable: the held throttle does nothing
  // The scripted throttle from above is still 1, so registering the same car again with both flags
  // true is all it takes to make it move.
  registry.RegisterPlayerVehicle(*car, true, true);
  scene.Run(2.0);
  EXPECT_GT(car->SpeedKmh(), 10.f);

  // From here on `car` points at a destroyed object, so only the registry is asked. The short run
  // gives the removal time to take effect before the checks.
  scene.GetScene().Destroy(car->GetObject());
  scene.Run(0.1);
  EXPECT_EQ(registry.PlayerVehicle(), nullptr);
  EXPECT_TRUE(registry.Vehicles().empty());
}

TEST(VehicleRegistry, ExternalControlIgnoresThePlayerAndTakesInjectedInputs) {
  OneCar rig;
  rig.car->SetExternallyControlled(true);
  // The injected steering (+0.5) and the player's (-1) have opposite signs, so the wheel angle
  // shows which source won: it must be plus half of the maximum angle, not minus the whole.
  rig.car->SetSteerInput(0.5f);
  rig.Drive({.throttle = 1.f, .steer = -1.f});
  rig.scene.Run(1.0);
  EXPECT_LT(rig.car->SpeedKmh(), 0.5f);
  // The front wheels stand turned halfway to the right.
  EXPECT_NEAR(rig.car->FrontLeftWheelCollider()->SteerAngle(), 0.5f * rig.car->Spec().maxSteerAngle,
              0.01f);
  EXPECT_NEAR(rig.car->FrontRightWheelCollider()->SteerAngle(),
              0.5f * rig.car->Spec().maxSteerAngle, 0.01f);
  // The player's throttle has been 1 all along without effect, so the speed reached now can only
  // come from this injected one.
  rig.car->SetThrottleInput(1.f);
  rig.scene.Run(1.5);
  EXPECT_GT(rig.car->SpeedKmh(), 5.f);
}

TEST(VehicleRegistry, KeysDriveThePlayerCar) {
  OneCar rig;
  Input& input = rig.scene.engine.Require<Input>();
  input.FeedKey(Key::W, true);
  input.FeedKey(Key::D, true);
  rig.scene.Run(2.0);
  EXPECT_GT(rig.car->SpeedKmh(), 10.f);
  EXPECT_GT(rig.car->Inputs().steer, 0.9f);
  EXPECT_GT(rig.car->FrontLeftWheelCollider()->SteerAngle(), 1.f);
  // A key counts as held until it is fed as released. Both go up here, so the steering has to
  // return to zero within the 0.4 s run below.
  input.FeedKey(Key::W, false);
  input.FeedKey(Key::D, false);
  // One tap must give one sound of the horn, although the run that follows spans many frames.
  input.TapKey(Key::H);
  rig.scene.Run(0.4);
  EXPECT_EQ(rig.car->HornCount(), 1);
  EXPECT_NEAR(rig.car->Inputs().steer, 0.f, 1e-3f);
}

// --- camera
// -----------------------------------------------------------------------------------------
class CameraScene : public ::testing::Test {
 protected:
  // The rig member is complete before this body runs, so the camera is added to a scene that
  // already has a registered player car. That is why no test here assigns a target by hand.
  CameraScene() {
    rig.scene.engine.Require<Input>();
    Scene& s = rig.scene.GetScene();
    Scene::ConstructionScope scope(s);
    cameraObject = &s.CreateObject("Main Camera");
    camera = &cameraObject->AddComponent<VehicleCamera>();
  }
  // Turns a world position into the car's own frame, where negative z is behind the car and y is
  // up. The checks therefore hold wherever the car has driven and whichever way it faces.
  glm::vec3 CarLocal(const glm::vec3& world) const {
    return rig.car->GetTransform().InverseTransformPoint(world);
  }

  OneCar rig;
  Object* cameraObject = nullptr;
  VehicleCamera* camera = nullptr;
};

TEST_F(CameraScene, BecomesTheActiveCameraAndCyclesItsModes) {
  EXPECT_EQ(rig.scene.Registry().ActivePlayerCamera(), camera);
  EXPECT_EQ(camera->Target(), rig.car);
  std::vector<CameraMode> seen;
  // Starting from TPS, six changes pass through FPS first and TOP fifth, and the sixth comes back
  // to TPS. The listener records each step, so the order is tested as well as the end state.
  camera->modeChanged.AddListener([&](CameraMode m) { seen.push_back(m); });
  for (int i = 0; i < kCameraModeCount; ++i) camera->ChangeCamera();
  // Must be an ASSERT: the lines below index into the vector and would read past its end if events
  // were lacking.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], CameraMode::FPS);
  EXPECT_EQ(seen[4], CameraMode::TOP);
  EXPECT_EQ(camera->Mode(), CameraMode::TPS);
  rig.scene.engine.Require<Input>().TapKey(Key::C);
  rig.scene.Run(0.05);
  EXPECT_EQ(camera->Mode(), CameraMode::FPS);
}

TEST_F(CameraScene, EachModePlacesTheCameraAroundTheCar) {
  struct Case {
    CameraMode mode;
    bool (*check)(const glm::vec3& local);
  };
  // Each check allows a region rather than one point. CINEMATIC tests only the horizontal
  // distance, so any angle around the car passes: a local position of (0, 2, -8.8) is 8.8 m away,
  // within 0.5 of 9.
  const Case cases[] = {
      {CameraMode::TPS, [](const glm::vec3& p) { return p.z < -4.f && p.y > 1.f; }},
      {CameraMode::FPS,
       [](const glm::vec3& p) { return std::abs(p.z) < 1.f && p.y > 0.8f && p.y < 1.6f; }},
      {CameraMode::WHEEL,
       [](const glm::vec3& p) { return p.x < -0.9f && p.z > 0.5f && p.y < 1.f; }},
      {CameraMode::FIXED, [](const glm::vec3& p) { return glm::length(p) > 5.f; }},
      {CameraMode::CINEMATIC,
       [](const glm::vec3& p) { return std::abs(glm::length(glm::vec2(p.x, p.z)) - 9.f) < 0.5f; }},
      {CameraMode::TOP,
       [](const glm::vec3& p) { return p.y > 20.f && glm::length(glm::vec2(p.x, p.z)) < 0.5f; }},
  };
  // The same camera goes through all the cases, so each mode starts from where the last one left
  // it. The second of running time lets it reach its new place before it is measured.
  for (const Case& c : cases) {
    camera->SetMode(c.mode);
    rig.scene.Run(1.0);
    EXPECT_TRUE(c.check(CarLocal(cameraObject->GetTransform().Position())))
        << CameraModeName(c.mode);
  }
  // The chase view looks at the car.
  camera->SetMode(CameraMode::TPS);
  rig.scene.Run(2.0);
  const glm::vec3 toCar =
      glm::normalize(rig.car->GetTransform().Position() - cameraObject->GetTransform().Position());
  // For unit vectors a dot product of 0.95 is an angle of about 18 degrees, so the view may aim a
  // little beside the car's origin.
  EXPECT_GT(glm::dot(cameraObject->GetTransform().Forward(), toCar), 0.95f);
}

TEST_F(CameraScene, TheChaseViewRisesOverACarBehindButNotOverAWall) {
  rig.scene.Run(1.0);
  // The undisturbed height, measured in the car's frame, is the reference for both obstacles
  // below.
  const float normal = CarLocal(cameraObject->GetTransform().Position()).y;
  const auto put = [&](const char* name, bool body) {
    Scene& s = rig.scene.GetScene();
    Scene::ConstructionScope scope(s);
    Object& o = s.CreateObject(name);
    // Across the line from the car to the chase view, 3 m behind the car.
    o.GetTransform().SetPosition(rig.car->GetTransform().TransformPoint({0.f, 1.f, -3.f}));
    // Turned with the car so that the box lies square across the line of sight whatever the car's
    // heading.
    o.GetTransform().SetRotation(rig.car->GetTransform().Rotation());
    o.AddComponent<BoxCollider>(glm::vec3(2.f, 1.6f, 1.f));
    // This body is the only difference between the two obstacles; size and place are the same.
    // Kinematic keeps gravity and collisions from moving it out of the line of sight.
    if (body) o.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
    return &o;
  };
  Object* wall = put("Wall", false);
  rig.scene.Run(1.0);
  EXPECT_NEAR(CarLocal(cameraObject->GetTransform().Position()).y, normal, 0.05f);
  // The van goes to the very same spot, so the wall has to be removed first or both would stand in
  // the way at once.
  rig.scene.GetScene().Destroy(*wall);
  put("Van", true);
  rig.scene.Run(1.0);
  const glm::vec3 over = CarLocal(cameraObject->GetTransform().Position());
  EXPECT_GT(over.y, normal + 0.5f);
  EXPECT_LT(over.z, -4.f);  // still behind, not pulled into the car
}

TEST_F(CameraScene, ChaseCameraFollowsSmoothly) {
  rig.scene.Run(1.0);
  rig.Drive({.throttle = 1.f});
  rig.scene.Run(4.0);
  const glm::vec3 local = CarLocal(cameraObject->GetTransform().Position());
  EXPECT_LT(local.z, -4.f);  // still behind the car, which has driven off
  // Shows that the car really left its starting place; a parked car would pass the check above
  // just as well.
  EXPECT_GT(rig.car->GetTransform().Position().z, 20.f);
}

TEST_F(CameraScene, ShakeMovesTheCameraAndSettlesBack) {
  // With the car at rest this view stands still, so any movement measured below comes from the
  // shake.
  camera->SetMode(CameraMode::FIXED);
  rig.scene.Run(0.5);
  CameraShakeService& shake = rig.scene.engine.Require<CameraShakeService>();
  const glm::vec3 calm = cameraObject->GetTransform().Position();
  shake.ShakeOnce(2.f, 2.f, 0.2f, 0.2f);
  shake.ShakeOnce(std::nanf(""), 1.f, 0.1f, 0.1f);  // ignored
  EXPECT_EQ(shake.ActiveShakes(), 1u);
  // Keeps the largest offset over 20 frames, about a third of a second, because a shake can pass
  // close to its resting point in any single frame.
  float moved = 0.f;
  for (int i = 0; i < 20; ++i) {
    rig.scene.Run(1.0 / 60.0);
    moved = std::max(moved, glm::length(cameraObject->GetTransform().Position() - calm));
  }
  EXPECT_GT(moved, 0.02f);
  rig.scene.Run(0.5);
  EXPECT_EQ(shake.ActiveShakes(), 0u);
  // The tight limit shows that shake offsets do not add up in the camera's position: once the
  // shake is over, the camera is back where it was.
  EXPECT_LT(glm::length(cameraObject->GetTransform().Position() - calm), 1e-4f);
  // Unlike the active count, this total keeps a finished shake, and it leaves out the NaN one that
  // was refused.
  EXPECT_EQ(shake.ShakeCount(), 1);
}

// --- engine sound, mobile buttons
// -------------------------------------------------------------------
TEST(EngineSound, FollowsRpmAndReportsTheGasPedal) {
  VehicleController* car = nullptr;
  EngineSoundComponent* sound = nullptr;
  DrivingScene scene([&](Scene& s) {
    BuildGround(s);
    car = &BuildCar(s);
    // The sound object is a child of the car, and the component finds its vehicle without being
    // given one.
    Object& child = s.CreateObject("EngineSound", &car->GetObject());
    child.SetTag("EngineSounds");
    sound = &child.AddComponent<EngineSoundComponent>();
  });
  scene.Registry().RegisterPlayerVehicle(*car, true, true);
  scene.Run(0.5);
  EXPECT_EQ(sound->Vehicle(), car);
  EXPECT_FALSE(sound->GasPedalPressed());
  EXPECT_TRUE(sound->Playing());
  // Taken with the throttle off, as the base for the comparison below. An idle pitch of 0.8, for
  // example, would have to rise above 1.2.
  const float idlePitch = sound->Pitch();
  scene.Registry().SetScriptedInputs(VehicleInputs{.throttle = 1.f});
  scene.Run(1.0);
  EXPECT_TRUE(sound->GasPedalPressed());
  EXPECT_GT(sound->Pitch(), idlePitch * 1.5f);
  scene.Registry().SetScriptedInputs(VehicleInputs{});  // off the throttle, or it restarts
  car->KillEngine();
  scene.Run(0.2);
  EXPECT_FALSE(sound->Playing());
  EXPECT_EQ(sound->Volume(), 0.f);
}

class MobileScene : public ::testing::Test {
 protected:
  // As with the camera, the buttons join a scene whose player car is already registered; the
  // registry must then hand out this same component.
  MobileScene() {
    Scene& s = rig.scene.GetScene();
    Scene::ConstructionScope scope(s);
    buttons = &s.CreateObject("MobileButtons").AddComponent<VehicleMobileButtons>();
  }
  OneCar rig;
  VehicleMobileButtons* buttons = nullptr;
};

TEST_F(MobileScene, OnScreenControlsDriveTheCarByControlType) {
  EXPECT_EQ(rig.scene.Registry().MobileButtons(), buttons);
  VehicleControllerSettings& settings = rig.scene.Settings();
  settings.SetInputMode(InputMode::Mobile);
  EXPECT_TRUE(buttons->Shown());
  struct Case {
    MobileController type;
    void (*press)(VehicleMobileButtons&);
  };
  // Each control is pushed fully to the right in its own way, and all must lead to the same
  // steering. The joystick's x part steers, while its y part of 0 gives no gas.
  const Case cases[] = {
      {MobileController::TouchScreen, [](VehicleMobileButtons& b) { b.SetRight(1.f); }},
      {MobileController::SteeringWheel, [](VehicleMobileButtons& b) { b.SetSteeringWheel(1.f); }},
      {MobileController::Joystick,
       [](VehicleMobileButtons& b) {
         b.SetJoystick({1.f, 0.f});
       }},
  };
  for (const Case& c : cases) {
    settings.SetMobileController(c.type);
    // Without this the press from the previous case would still be held and could hide a control
    // that does nothing.
    buttons->ReleaseAll();
    c.press(*buttons);
    rig.scene.Run(0.6);
    EXPECT_GT(rig.car->Inputs().steer, 0.9f) << static_cast<int>(c.type);
  }
  // Tilt steering reads the device's sideways gravity.
  settings.SetMobileController(MobileController::Gyro);
  buttons->ReleaseAll();
  // A sideways part of -0.4 must steer beyond -0.7, so tilt is amplified by more than 1.75: full
  // lock does not need the device turned on its side.
  rig.scene.engine.Require<Input>().FeedTilt({-0.4f, -0.9f, 0.f});
  rig.scene.Run(0.6);
  EXPECT_LT(rig.car->Inputs().steer, -0.7f);

  settings.SetMobileController(MobileController::TouchScreen);
  buttons->ReleaseAll();
  buttons->SetGas(1.f);
  rig.scene.Run(2.0);
  EXPECT_GT(rig.car->SpeedKmh(), 10.f);
}

TEST_F(MobileScene, BoostInputAndCameraButton) {
  EXPECT_EQ(buttons->BoostInput(), 0.f);
  buttons->SetBoost(0.19f);
  EXPECT_FLOAT_EQ(buttons->BoostInput(), 0.19f);
  // NaN is refused and the last good value stays, so the reading is still 0.19.
  buttons->SetBoost(std::nanf(""));
  EXPECT_FLOAT_EQ(buttons->BoostInput(), 0.19f);
  // Clears the button first, so that the 1 read below can only come from the scripted boost. No
  // frame runs in between, so that boost must be visible at once.
  buttons->SetBoost(0.f);
  rig.Drive({.boost = 1.f});
  EXPECT_EQ(buttons->BoostInput(), 1.f);  // held by the driver
  Object& cam = rig.scene.GetScene().CreateObject("Cam");
  VehicleCamera& camera = cam.AddComponent<VehicleCamera>();
  int pressed = 0;
  buttons->cameraPressed.AddListener([&] { ++pressed; });
  // One press does two things: it moves the camera from its initial TPS to FPS and raises the
  // event once.
  buttons->OnCamera();
  EXPECT_EQ(camera.Mode(), CameraMode::FPS);
  EXPECT_EQ(pressed, 1);
}

TEST_F(MobileScene, FingersOnTheOnScreenControlsDriveTheCar) {
  Input& input = rig.scene.engine.Require<Input>();
  rig.scene.engine.Require<UISystem>();
  VehicleControllerSettings& settings = rig.scene.Settings();
  settings.SetInputMode(InputMode::Mobile);
  settings.SetMobileController(MobileController::TouchScreen);
  rig.scene.Run(0.1);
  // Gives the middle of a control in screen coordinates. A missing control yields (-1, -1), so the
  // touch lands on nothing and the expectations fail, instead of the test crashing on a null
  // pointer.
  const auto centre = [&](const char* path) {
    Object* o = rig.scene.GetScene().Find(path);
    return o ? o->GetComponent<RectTransform>()->ScreenRect().Center() : glm::vec2(-1.f);
  };
  // The finger numbers keep the two touches apart. Each stays down until an Ended with the same
  // number arrives, so gas and steering are held together for the whole run.
  input.FeedTouch(1, centre("MobileControls/Gas"), TouchPhase::Began);
  input.FeedTouch(2, centre("Arrows/Right"), TouchPhase::Began);
  rig.scene.Run(2.0);
  EXPECT_GT(rig.car->SpeedKmh(), 10.f);
  EXPECT_GT(rig.car->Inputs().steer, 0.9f);
  input.FeedTouch(1, centre("MobileControls/Gas"), TouchPhase::Ended);
  input.FeedTouch(2, centre("Arrows/Right"), TouchPhase::Ended);
  rig.scene.Run(0.5);
  EXPECT_EQ(buttons->GasInput(), 0.f);

  // The wheel: a quarter turn clockwise from the top is a third of the way to full lock.
  settings.SetMobileController(MobileController::SteeringWheel);
  // Frames must run after the switch of control type so that the new control is in place before
  // its centre is looked up.
  rig.scene.Run(0.05);
  const glm::vec2 c = centre("SteeringWheel");
  input.FeedTouch(3, c + glm::vec2(0.f, 150.f), TouchPhase::Began);
  rig.scene.Run(1.0 / 60.0);
  // A halfway point at 45 degrees, with nearly the same radius (about 149.9), so the turn arrives
  // as two steps of 45 degrees, each seen by a frame of its own. Together they make 90 of the 270
  // degrees to full lock: 1/3.
  input.FeedTouch(3, c + glm::vec2(106.f, 106.f), TouchPhase::Moved);
  rig.scene.Run(1.0 / 60.0);
  input.FeedTouch(3, c + glm::vec2(150.f, 0.f), TouchPhase::Moved);
  rig.scene.Run(1.0 / 60.0);
  EXPECT_NEAR(buttons->SteerInput(), 1.f / 3.f, 0.05f);
  input.FeedTouch(3, c + glm::vec2(150.f, 0.f), TouchPhase::Ended);
  rig.scene.Run(0.5);
  EXPECT_EQ(buttons->SteerInput(), 0.f);  // sprang back

  // The joystick pushed up and to the left: gas and left steering.
  settings.SetMobileController(MobileController::Joystick);
  rig.scene.Run(0.05);
  const glm::vec2 j = centre("Joystick");
  input.FeedTouch(4, j, TouchPhase::Began);
  rig.scene.Run(1.0 / 60.0);
  // The drag is far longer than the stick's reach. Only its direction counts then: (-400, 400) cut
  // to length 1 is (-0.707, 0.707), not (-1, 1).
  input.FeedTouch(4, j + glm::vec2(-400.f, 400.f), TouchPhase::Moved);
  rig.scene.Run(1.0 / 60.0);
  EXPECT_NEAR(buttons->SteerInput(), -0.707f, 0.05f);
  EXPECT_NEAR(buttons->GasInput(), 0.707f, 0.05f);

  settings.SetInputMode(InputMode::Keyboard);
  rig.scene.Run(0.05);
  // The controls are switched off but not destroyed, and `Find` still returns them while inactive.
  EXPECT_FALSE(rig.scene.GetScene().Find("MobileControls")->ActiveSelf());
}

// --- damage, smoke, lights
// ------------------------------------------------------------------------------
Object& Wall(Scene& s, glm::vec3 at) {
  // Has a collider but no Rigidbody, so it stays put when a car runs into it. The scene owns the
  // object; callers may ignore the returned reference.
  Object& wall = s.CreateObject("Wall");
  wall.GetTransform().SetPosition(at);
  wall.AddComponent<BoxCollider>(glm::vec3(20.f, 4.f, 1.f));
  return wall;
}

TEST(VehicleDamage, HardHitsCostConditionAndDentTheBody) {
  // Runs one whole crash in a scene of its own, so the two calls share nothing and differ only in
  // the damage switch. Returns the condition left, the sum of the reported losses and the deepest
  // dent.
  const auto crash = [](bool damage) {
    VehicleController* car = nullptr;
    DrivingScene scene([&](Scene& s) {
      BuildGround(s);
      Wall(s, {0.f, 2.f, 60.f});
      car = &BuildCar(s);
    });
    car->SetUseDamage(damage);
    // The body casts from a stand-in shared with other cars: this car dents its own copy.
    MeshRenderer* body = nullptr;
    for (MeshRenderer* r : car->GetObject().GetComponentsInChildren<MeshRenderer>(true))
      if (r->GetObject().Name() == "Body") body = r;
    EXPECT_NE(body, nullptr);
    // An ASSERT would return nothing and cannot be used in a lambda that returns a value, hence
    // the check and a separate return. All returns must have the same type, three floats.
    if (body == nullptr) return std::make_tuple(0.f, 0.f, 0.f);
    auto standIn = std::make_shared<Mesh>(MeshBuilder::Box({1.8f, 1.f, 4.f}));
    const std::vector<glm::vec3> shape = standIn->positions;
    body->SetShadowMesh(standIn);
    scene.Registry().RegisterPlayerVehicle(*car, true, true);
    float lost = 0.f;
    // The losses are added up because a crash can report several hits.
    car->damaged.AddListener([&](float l) { lost += l; });
    scene.Registry().SetScriptedInputs(VehicleInputs{.throttle = 1.f});
    scene.Run(6.0);
    EXPECT_LT(car->GetTransform().Position().z, 59.f);  // stopped by the wall
    EXPECT_EQ(standIn->positions, shape);
    EXPECT_EQ(body->ShadowMesh() != standIn, damage);
    EXPECT_EQ(body->ShadowMesh()->positions != shape, damage);
    return std::make_tuple(car->Condition(), lost, car->DeepestDent());
  };
  const auto [condition, lost, dent] = crash(true);
  EXPECT_LT(condition, 0.9f);
  // The events must account for the whole loss: a car left at 0.8 has to have reported 0.2 in
  // total.
  EXPECT_NEAR(1.f - condition, lost, 1e-4f);
  EXPECT_GT(dent, 0.01f);
  EXPECT_LE(dent, VehicleSpec{}.maxDent + 1e-4f);
  const auto [untouched, none, flat] = crash(false);
  EXPECT_EQ(untouched, 1.f);
  EXPECT_EQ(none, 0.f);
  EXPECT_EQ(flat, 0.f);
}

TEST(VehicleEffects, SmokeFollowsSlipAndGroundType) {
  VehicleController* car = nullptr;
  DrivingScene scene([&](Scene& s) {
    Object& ground = BuildGround(s);
    ground.GetComponent<BoxCollider>()->SetMaterial({.surface = 2});  // sand
    VehicleSpec spec;
    // The helper is off and the torque far above the usual 350, so that full throttle spins the
    // driven rear wheels instead of just pulling away.
    spec.tractionHelper = false;
    spec.maxEngineTorque = 900.f;
    car = &BuildCar(s, {.spec = spec});
  });
  scene.Registry().RegisterPlayerVehicle(*car, true, true);
  scene.Run(0.5);
  EXPECT_EQ(car->SmokeRate(2), 0.f);
  // The 2 here is the ground type, matching the surface set above. In `SmokeRate` the number is a
  // wheel: 0 is at the front, 2 and 3 are at the rear.
  car->SetSmokeColor(2, {0.9f, 0.5f, 0.1f, 1.f});
  scene.Registry().SetScriptedInputs(VehicleInputs{.throttle = 1.f});
  scene.Run(0.5);  // a burnout
  EXPECT_GT(car->SmokeRate(2), 10.f);
  EXPECT_GT(car->SmokeRate(3), 10.f);
  EXPECT_EQ(car->SmokeRate(0), 0.f);  // the front wheels roll
  const auto* smoke = car->RearLeftWheelCollider()->GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->Settings().startColor, glm::vec4(0.9f, 0.5f, 0.1f, 1.f));
  scene.Run(0.3);
  EXPECT_GT(smoke->ParticleCount(), 0u);
  // The throttle is still held and the wheels can go on spinning, so the rate drops to zero
  // because of this switch.
  car->SetSmokeEnabled(false);
  scene.Run(0.1);
  EXPECT_EQ(car->SmokeRate(2), 0.f);
}

TEST(VehicleEffects, HeadlightsTakeTheColourAndSwitch) {
  VehicleController* car = nullptr;
  Light* lamp = nullptr;
  DrivingScene scene([&](Scene& s) {
    car = &BuildCar(s);
    // The lamp is only made a child of the car, never handed to it; the car finds it by itself.
    lamp = &s.CreateObject("Headlight", &car->GetObject()).AddComponent<Light>(LightType::Spot);
  });
  car->SetHeadlightsColor({1.f, 0.2f, 0.2f, 1.f});
  EXPECT_EQ(lamp->Color(), glm::vec4(1.f, 0.2f, 0.2f, 1.f));
  // Setting a colour must not switch the lamp on.
  EXPECT_FALSE(lamp->Enabled());
  car->SetHeadlightsOn(true);
  EXPECT_TRUE(lamp->Enabled());
  // One bad part rejects the whole colour: the valid 0 and 1 are not taken over either, and the
  // lamp keeps its earlier red.
  car->SetHeadlightsColor({2.f, std::nanf(""), 0.f, 1.f});  // not a colour: ignored
  EXPECT_EQ(lamp->Color(), glm::vec4(1.f, 0.2f, 0.2f, 1.f));
}

}  // namespace
}  // namespace gh::test
