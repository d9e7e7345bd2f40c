// The appearance components on a car with the real vehicle controller, tuning calls and
// chase camera (built only with the vehicle package).
#include <gtest/gtest.h>

#include "TestCar.h"
#include "customisation/CarLookController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleTuningApi.h"

namespace gh::testing {
namespace {

// Runs the appearance components against a real VehicleController and chase camera and reads the
// results back from them. The tests prepare stored settings or network ownership before the car's
// first frame, then step frames and compare the controller, the interior switch, the mixer volume
// or the wheels. Cars that share a name share their saved tuning, which the first test uses to
// imitate a later visit.
class OnTheController : public AppearanceTest {
 protected:
  // Passing false keeps the engine's default vehicle link, so calls reach the controller. The
  // inherited `link` pointer is null in these tests.
  OnTheController() : AppearanceTest(/*recordingLink=*/false) {}
};

TEST_F(OnTheController, StartRestoresTuningThenTheRecordsSmoke) {
  const std::string name = "Tuned";
  {  // An earlier visit saved torque and a green smoke.
    Object& before = SpawnAndStart(name, {.controller = true});
    auto* c = before.GetComponent<VehicleController>();
    c->SetSmokeColor(0, {0, 1, 0, 1});
    VehicleTuningApi::SetMaximumTorque(*c, 777.f);
    // The first car is gone before the second is spawned, so the name and what was stored under it
    // are all they have in common.
    engine.ActiveScene()->Destroy(before);
    Frames(1);
  }
  CarEdits::Properties record;
  record.smokeColor = 4;  // red
  Object& car = SpawnAndStart(name, {.controller = true, .startRecord = record});
  auto* c = car.GetComponent<VehicleController>();
  EXPECT_FLOAT_EQ(c->MaxEngineTorque(), 777.f);
  // After one frame the restored green still shows, although the record already asks for red.
  EXPECT_EQ(c->SmokeColor(0), glm::vec4(0, 1, 0, 1));  // restored first
  // 66 frames, just past the one-second delay after which the record's colour is applied.
  Seconds(1.1f);
  EXPECT_EQ(c->SmokeColor(0), glm::vec4(1, 0, 0, 1));  // the record prevails a second later
  EXPECT_EQ(Child(car, "GearLabel")->GetComponent<Text>()->text, std::to_string(c->CurrentGear()));
}

TEST_F(OnTheController, StoredSteeringHelperAndDamageSwitchReachTheController) {
  // Stored before the car is spawned, because the values are read as it starts. The 0.35 must win
  // over the 0.65 that the template sets as its steering helper.
  Secure().SetFloat("SteeringHelped", 0.35f);
  Secure().SetInt("Damageable", 1);
  Object& car = SpawnAndStart("Helped", {.controller = true});
  auto* c = car.GetComponent<VehicleController>();
  EXPECT_FLOAT_EQ(c->SteerHelperLinearStrength(), 0.35f);
  EXPECT_FLOAT_EQ(c->SteerHelperAngularStrength(), 0.35f);
  // A stored 1 goes with damage switched off, so the switch works the opposite way to how its key
  // reads.
  EXPECT_FALSE(c->UseDamage());
}

TEST_F(OnTheController, FirstPersonChaseCameraShowsTheInterior) {
  Object& car = SpawnAndStart("Camera Car", {.controller = true});
  Object& cameraObject = engine.ActiveScene()->CreateObject("Chase Camera");
  auto& camera = cameraObject.AddComponent<VehicleCamera>();
  camera.SetTarget(car.GetComponent<VehicleController>());
  auto group = engine.Require<VehicleControllerSettings>().MixerGroup();
  // Stops the test here if there is no mixer group, as the volume checks below dereference it.
  ASSERT_NE(group, nullptr);
  // Two frames follow the set-up and each change of mode, giving the camera and the look
  // controller time to react before the checks.
  Frames(2);
  auto* look = car.GetComponent<CarLookController>();
  EXPECT_FALSE(look->interiorEnabled);
  camera.SetMode(CameraMode::FPS);
  Frames(2);
  EXPECT_TRUE(look->interiorEnabled);
  // First person lowers the mixer's volume to -15, and leaving it must bring back 0, not just hide
  // the interior.
  EXPECT_FLOAT_EQ(group->Mixer().GetFloat("volume").value(), -15.f);
  // The driver's eye sits in the interior.
  EXPECT_NE(car.GetTransform().Find("DriverCamera"), nullptr);
  camera.SetMode(CameraMode::TPS);
  Frames(2);
  EXPECT_FALSE(look->interiorEnabled);
  EXPECT_FLOAT_EQ(group->Mixer().GetFloat("volume").value(), 0.f);
}

// Ownership comes from the car's network view: offline (no view) and own cars switch to
// the interior; another player's synchronised car never does.
TEST_F(OnTheController, OnlyTheOwnersCarSwitchesToItsInterior) {
  // The expected result follows one rule: the interior opens unless the car has a view, is not
  // this player's and has its synchronisation enabled. View true, mine false and sync true gives
  // false; turning the sync off gives true.
  struct Case {
    const char* what;
    bool view;
    bool mine;
    bool syncEnabled;
    bool interior;
  };
  const Case cases[] = {
      {"offline, no network view", false, false, false, true},
      {"this player's networked car", true, true, true, true},
      {"another player's synchronised car", true, false, true, false},
      {"another player's car with its sync off", true, false, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Spawn is used without a frame, so the network components are in place before the car starts.
    // The numbered names keep the cases from sharing saved settings.
    Object& car = Spawn("Net Car " + std::to_string(n++), {.controller = true});
    if (c.view) {
      NetworkObjectRecord record;
      record.viewId = 2001;
      record.ownerActor = c.mine ? 1 : 2;
      record.isMine = c.mine;
      car.AddComponent<NetworkView>().SetRecord(record);
      car.AddComponent<VehicleNetworkSync>().SetEnabled(c.syncEnabled);
    }
    Object& cameraObject = engine.ActiveScene()->CreateObject("Chase Camera");
    auto& camera = cameraObject.AddComponent<VehicleCamera>();
    camera.SetTarget(car.GetComponent<VehicleController>());
    Frames(2);
    camera.SetMode(CameraMode::FPS);
    Frames(2);
    EXPECT_EQ(car.GetComponent<CarLookController>()->interiorEnabled, c.interior) << c.what;
    // Car and camera both go before the next case, so an old first-person camera cannot affect the
    // next car.
    engine.ActiveScene()->Destroy(car);
    engine.ActiveScene()->Destroy(cameraObject);
    Frames(1);
  }
}

TEST_F(OnTheController, WheelsGoOnTheControllersColliders) {
  Object& car = SpawnAndStart("Wheeled", {.controller = true});
  auto* c = car.GetComponent<VehicleController>();
  auto& m = *car.GetComponent<VehicleWheelManager>();
  // Checked first because the lines below dereference it. The wheel manager must then hold one set
  // of parts for each collider the controller knows.
  ASSERT_TRUE(m.activeParts);
  ASSERT_EQ(m.activeParts->size(), c->AllWheelColliders().size());
  // The spawned tyre follows the wheel model the controller moves.
  Object* model = c->FrontLeftWheelCollider()->wheelModel.Get();
  EXPECT_TRUE(m.activeParts->at(0).tire->GetTransform().IsChildOf(model->GetTransform()));
}

}  // namespace
}  // namespace gh::testing
