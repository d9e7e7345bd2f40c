// The record loaded from the stored keys per car name, applied again without drift, and
// the rest of the car's start: tuning values, steering helper, damage, smoke, gear label,
// spoiler animation.
#include <gtest/gtest.h>

#include "TestCar.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"

#include "platform/core/RunMode.h"

namespace gh::testing {
namespace {

// Each test writes stored keys or a starting record first and only then spawns the car, because
// the car reads both when it starts, in the frames that Frames, Seconds or SpawnAndStart run.
// Results are then read in two places: on the car itself (its record, materials, wheel positions
// and active parts) and in the calls that the recording link collected with their game time. Every
// car in a test reports to that one link, so a test that spawns a second car has to allow for the
// first one's entries.
class CarEditsLoad : public AppearanceTest {};

// Keys are a setting name followed directly by the car name. Both cars start in the same frame
// from the same store, so a key read without its car name would show up in the other car's record.
TEST_F(CarEditsLoad, StoredKeysOfOneCarNameDoNotReachAnother) {
  PlainPrefs& prefs = Plain();
  const std::string car = "Keyed Car";
  prefs.SetInt("Smoke_Color" + car, 4);
  prefs.SetInt("Windows_Color" + car, 6);
  prefs.SetInt("Windows_Transparency" + car, 200);
  prefs.SetInt("Glass_Color" + car, 9);
  prefs.SetInt("Glass_Transparency" + car, 100);
  prefs.SetInt("CarTexture_1" + car, 7);
  prefs.SetInt("CarTexture_2" + car, 99);
  prefs.SetInt("Spoiler" + car, 3);
  prefs.SetInt("SpoilerColor" + car, 11);
  prefs.SetInt("Scoop" + car, 1);
  prefs.SetInt("ScoopColor" + car, 8);
  prefs.SetFloat("OffsetFront" + car, 0.07f);
  prefs.SetFloat("OffsetRear" + car, -0.03f);
  prefs.SetInt("CarBody_1_MaterialType" + car, 3);
  prefs.SetInt("CarBody_2_MaterialType" + car, 2);
  prefs.SetInt("CarBody_1" + car, 5);
  prefs.SetInt("CarBody_2" + car, 10);
  // A value stored with another type reads as the record's own value.
  prefs.SetString("CarBody_1" + std::string("Other Car"), "red");

  // Differs from the default record in one field, so the last comparison shows both that the
  // string under CarBody_1 was ignored and that the fallback is the template's paint rather than a
  // built-in default.
  CarEdits::Properties start;
  start.carBody1Color = 3;  // the template's own starting paint
  Object& keyed = Spawn(car);
  Object& other = Spawn("Other Car", {.startRecord = start});
  Frames(1);

  CarEdits::Properties expected;
  expected.smokeColor = 4, expected.windowsColor = 6, expected.windowsTransparency = 200;
  expected.glassColor = 9, expected.glassTransparency = 100;
  expected.carTexture1 = 7, expected.carTexture2 = 99;
  expected.spoiler = 3, expected.spoilerColor = 11, expected.scoop = 1, expected.scoopColor = 8;
  expected.offsetFront = 0.07f, expected.offsetRear = -0.03f;
  expected.carBody1MaterialType = 3, expected.carBody2MaterialType = 2;
  expected.carBody1Color = 5, expected.carBody2Color = 10;
  EXPECT_EQ(keyed.GetComponent<CarEdits>()->properties, expected);
  EXPECT_EQ(other.GetComponent<CarEdits>()->properties, start);

  // Paint 5 from the store gives 149, 15, 15 here, while the other car keeps paint 3, the grey
  // 168, 168, 168.
  EXPECT_EQ(Slot(keyed, "Exterior/Body", 1)->GetColor("_Color"),
            glm::vec4(149, 15, 15, 255) / 255.f);
  EXPECT_EQ(Slot(other, "Exterior/Body", 1)->GetColor("_Color"),
            glm::vec4(168, 168, 168, 255) / 255.f);
  // Record values from 2 up select add-on spoilers, counted from 0: the stored 3 gives 3 - 2 = 1,
  // hence Spoiler_1.
  EXPECT_TRUE(Child(keyed, "Exterior/Spoiler_1")->ActiveSelf());
  EXPECT_FALSE(Child(other, "Exterior/Spoiler_1")->ActiveSelf());
}

// Start already applies the record once, so the explicit Apply is the second pass. The snapshots
// are compared for exact equality; even a small change that adds up per call would fail.
TEST_F(CarEditsLoad, ApplyingTwiceGivesTheSameCar) {
  CarEdits::Properties record;
  record.offsetFront = 0.1f, record.offsetRear = 0.2f;
  record.carBody1Color = 4, record.carBody1MaterialType = 1, record.carTexture1 = 3;
  record.windowsColor = 2, record.windowsTransparency = 90, record.spoiler = 3, record.scoop = 2;
  Object& car = SpawnAndStart("Twice", {.startRecord = record});
  auto* edits = car.GetComponent<CarEdits>();
  // Flattens the car's look into one float list: the wheel positions, then colour and metallic
  // value of the body and glass, then the active flags as 0 or 1.
  auto snapshot = [&] {
    std::vector<float> values;
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
      for (int i = 0; i < 3; ++i)
        values.push_back(Child(car, wheel)->GetTransform().LocalPosition()[i]);
    for (auto* m : {Slot(car, "Exterior/Body", 1), Slot(car, "Exterior/Windows", 0)}) {
      for (int i = 0; i < 4; ++i) values.push_back(m->GetColor("_Color")[i]);
      values.push_back(m->GetFloat("_Metallic"));
    }
    values.push_back(Child(car, "Exterior/Spoiler_1")->ActiveSelf());
    values.push_back(Child(car, "Exterior/Scoop_2")->ActiveSelf());
    return values;
  };
  const auto once = snapshot();
  // Left wheels sit at negative x and a positive offset pushes a wheel outwards, so 0.2 is
  // subtracted on this side.
  EXPECT_NEAR(Child(car, "WheelRL")->GetTransform().LocalPosition().x, -kHalfTrack - 0.2f, 1e-5f);
  edits->Apply();
  EXPECT_EQ(snapshot(), once);

  // A received record on top: offsets come from the start positions, not from the last apply.
  record.offsetFront = -0.05f;
  // Front offset goes from 0.1 to -0.05. Counted from the start position, the left wheel ends 0.05
  // inside the half track; added to the previous result it would end 0.05 outside. The rear offset
  // is still 0.2.
  edits->properties = record;
  edits->Apply();
  EXPECT_NEAR(Child(car, "WheelFL")->GetTransform().LocalPosition().x, -kHalfTrack + 0.05f, 1e-5f);
  EXPECT_NEAR(Child(car, "WheelFR")->GetTransform().LocalPosition().x, kHalfTrack - 0.05f, 1e-5f);

  // A suspension bounce in between keeps its height: only the side coordinate is set.
  Transform& rl = Child(car, "WheelRL")->GetTransform();
  // The wheel starts at height 0.4, so the raised height is 1.4 and must survive the next Apply.
  rl.SetLocalPosition(rl.LocalPosition() + glm::vec3(0, 1, 0));
  edits->Apply();
  EXPECT_FLOAT_EQ(rl.LocalPosition().y, 1.4f);
  EXPECT_NEAR(rl.LocalPosition().x, -kHalfTrack - 0.2f, 1e-5f);
}

// The checker texture is planted first so that a null texture afterwards proves Apply cleared the
// slot, not that it had been bare all along. The warning count is taken after the start, which
// leaves only this Apply's line to count.
TEST_F(CarEditsLoad, OwnVinylOfACarWithoutOneClearsTheZone) {
  Object& car = SpawnAndStart("No Own Vinyl");
  auto* edits = car.GetComponent<CarEdits>();
  edits->MainTexture_Name2 = "";
  edits->properties.carTexture2 = CarEdits::kOwnVinyl;
  Slot(car, "Exterior/Body/Roof", 0)->SetTexture("_MainTex", Texture::Checker());
  const std::size_t before = LoggedSinceStart(LogLevel::Warning);
  edits->Apply();
  EXPECT_EQ(Slot(car, "Exterior/Body/Roof", 0)->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(LoggedSinceStart(LogLevel::Warning), before + 1);  // "Cars_Picture/" is not found
}

// The record still asks for a second paint, tinted glass, a spoiler and a scoop that this car
// lacks. The steps for the parts it does have must run all the same: zone 1 paint, wheel offsets,
// and hiding its own spoiler, which goes even with no add-on to replace it.
TEST_F(CarEditsLoad, CarWithoutOptionalPartsSkipsTheirSteps) {
  CarEdits::Properties record;
  record.carBody1Color = 11, record.carBody2Color = 4, record.spoiler = 2, record.scoop = 1;
  record.windowsColor = 3, record.offsetFront = 0.2f;
  Object& car = SpawnAndStart(
      "Bare", {.secondZone = false, .glass = false, .addOns = false, .startRecord = record});
  EXPECT_EQ(Slot(car, "Exterior/Body", 1)->GetColor("_Color"), glm::vec4(0, 1, 0, 1));
  EXPECT_NEAR(Child(car, "WheelFL")->GetTransform().LocalPosition().x, -kHalfTrack - 0.2f, 1e-5f);
  EXPECT_FALSE(Child(car, "Exterior/OwnSpoiler")->ActiveSelf());
}

// Checks at about 0.9 and 1.1 seconds bracket the one-second delay. The link records smoke for
// ground type 0 only, so one colour change counts as one call however many ground types are set.
TEST_F(CarEditsLoad, StartRestoresTuningThenSmokeASecondLater) {
  CarEdits::Properties record;
  record.smokeColor = 12;
  Object& car = Spawn("Smoky", {.startRecord = record});
  Frames(1);
  ASSERT_EQ(link->loadStats.size(), 1u);
  EXPECT_TRUE(link->smoke.empty());
  Seconds(0.9f);
  EXPECT_TRUE(link->smoke.empty());
  Seconds(0.2f);
  ASSERT_EQ(link->smoke.size(), 1u);
  // Measured from the recorded tuning call rather than from the spawn; 0.99 leaves a little room
  // for frame timing.
  EXPECT_GT(link->smoke[0].time, link->loadStats[0].time + 0.99);
  EXPECT_EQ(link->smoke[0].colour, glm::vec4(148, 201, 115, 255) / 255.f);
  EXPECT_EQ(car.GetComponent<CarEdits>()->TheColor3, link->smoke[0].colour);
}

// A stored value is sent in the first frame, whereas the template's value comes only after a short
// wait. Clearing the list in between removes the first car's call, so what follows belongs to the
// second car.
TEST_F(CarEditsLoad, SteeringHelperFromTheStoreOrTheTemplateAfterADelay) {
  Secure().SetFloat("SteeringStored", 0.4f);
  Spawn("Stored");
  Frames(1);
  ASSERT_EQ(link->steering.size(), 1u);
  EXPECT_FLOAT_EQ(link->steering[0].value, 0.4f);

  link->steering.clear();
  Spawn("Unstored");
  Frames(1);
  EXPECT_TRUE(link->steering.empty());
  Seconds(0.1f);
  ASSERT_EQ(link->steering.size(), 1u);
  EXPECT_FLOAT_EQ(link->steering[0].value, 0.65f);  // the template's Steering_Helper
  EXPECT_EQ(link->damageOffCalls, 0);
}

// The stored 0 is deliberate: the presence of the key decides, not its value. Unlike the look
// keys, this one carries no car name.
TEST_F(CarEditsLoad, DamageableKeyOfAnyValueSwitchesDamageOff) {
  Secure().SetInt("Damageable", 0);
  SpawnAndStart("Tough");
  EXPECT_EQ(link->damageOffCalls, 1);
}

TEST_F(CarEditsLoad, OnlineGamesIgnoreStoredSteeringAndDamage) {
  Secure().SetFloat("SteeringOnline", 0.9f);
  Secure().SetInt("Damageable", 1);
  Plain().SetInt("CarBody_1Online", 6);
  // Set before the spawn, since the car's start depends on it.
  engine.Require<RunMode>().isOnlineGame = true;
  Object& car = SpawnAndStart("Online");
  // Outlasts the wait after which an offline car gets its template steering value, so the empty
  // list rules out that fallback as well as the stored value.
  Seconds(0.2f);
  EXPECT_TRUE(link->steering.empty());
  EXPECT_EQ(link->damageOffCalls, 0);
  EXPECT_EQ(car.GetComponent<CarEdits>()->properties.carBody1Color, 6);  // looks still load
}

// The gear is changed twice so that a label written only once would fail.
TEST_F(CarEditsLoad, GearLabelShowsTheControllersGear) {
  Object& car = SpawnAndStart("Geared");
  auto* label = Child(car, "GearLabel")->GetComponent<Text>();
  link->gear = 3;
  Frames(2);
  EXPECT_EQ(label->text, "3");
  link->gear = 4;
  Frames(2);
  EXPECT_EQ(label->text, "4");
}

TEST_F(CarEditsLoad, SpoilerDeploysInTheLobbyOnlyWithoutAStoredChoice) {
  Enter("Lobby");
  // This is the key "Spoiler" plus the car name "Chosen". Its value is 0, yet it still counts as a
  // stored choice and stops the animation.
  Plain().SetInt("SpoilerChosen", 0);
  Object& chosen = Spawn("Chosen");
  Object& fresh = Spawn("Fresh");
  Frames(1);
  // Pairs the animator state with the sound's play count; an empty state and 0 mean that neither
  // ran.
  auto played = [&](Object& car) {
    Object* deployer = Child(car, "SpoilerDeployer");
    return std::pair(deployer->GetComponent<Animator>()->CurrentState(),
                     deployer->GetComponent<AudioSource>()->PlayCount());
  };
  EXPECT_EQ(played(fresh), std::pair(std::string("Spoiler_Open"), 1));
  EXPECT_EQ(played(chosen), std::pair(std::string(), 0));

  Enter("Garage");
  // Same car name and still no stored key, so the scene is the only thing that differs from the
  // car that deployed.
  Object& elsewhere = SpawnAndStart("Fresh");
  EXPECT_EQ(played(elsewhere), std::pair(std::string(), 0));
}

}  // namespace
}  // namespace gh::testing
