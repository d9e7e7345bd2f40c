/*
 * Checks scene helpers that react to cars and their surroundings: prop groups shown by zone, the
 * whoosh of passing traffic and the shadow under a car. Trigger and Mover build the zones and the
 * hand-moved boxes; tests place a box with MovePosition and then call Step, since overlaps are
 * noticed only as the engine advances. Step feeds frames of 0.02 s, so 50 steps make one second.
 * Names of objects and colliders decide what the helpers react to, so they are part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SessionFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "session/CarIsInside.h"
#include "session/CarPassSound.h"
#include "session/Lods_DriftZone.h"
#include "session/ShadowPositioner.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

// The box is a 10-unit cube, so a zone reaches 5 units from its centre on each axis.
Object& Trigger(Scene& s, const char* name, glm::vec3 at) {
  Object& o = s.CreateObject(name);
  o.GetTransform().SetPosition(at);
  o.AddComponent<BoxCollider>(glm::vec3(10.f)).SetTrigger(true);
  return o;
}

// A kinematic box the test moves by hand, with its collider on a child named `collider`.
Object& Mover(Scene& s, const char* name, const char* collider, glm::vec3 at) {
  Object& o = s.CreateObject(name);
  o.GetTransform().SetPosition(at);
  // Kinematic, so gravity and contacts leave it alone and it stays where MovePosition puts it.
  o.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
  s.CreateObject(collider, &o).AddComponent<BoxCollider>(glm::vec3(1.8f, 1.4f, 4.4f));
  return o;
}

class SceneHelpersTest : public SessionFixture {
 protected:
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) GetEngine().Frame(0.02);
  }
  // The first object with the name decides, and a name that is not in the scene counts as hidden.
  bool Shown(const char* name) {
    for (Object* o : ActiveScene().AllObjects())
      if (o->Name() == name) return o->ActiveSelf();
    return false;
  }
};

// The drift map in small: two prop groups, a zone for one, and a trigger named like a group.
TEST_F(SceneHelpersTest, DriftZonePropsShowOnlyWhileTheCarIsInTheirZone) {
  AddScene("Drift Zone", [](Scene& s) {
    // Both groups are created active, so finding them hidden after the first step shows that the
    // component hid them at its start.
    s.CreateObject("Middle Props");
    s.CreateObject("Hungary 1 props");
    // The zone is spelled "Probs" and the group it shows "Props". The two names must stay
    // different, as the trigger below proves.
    Trigger(s, "Middle Probs", {0.f, 0.f, 100.f});
    Trigger(s, "Middle Props", {0.f, 0.f, 200.f});  // named like the group: no zone
    Mover(s, "Car", "Body", {0.f, 0.f, 0.f}).AddComponent<Lods_DriftZone>();
  });
  Load("Drift Zone");
  Step();
  EXPECT_FALSE(Shown("Middle Props"));
  EXPECT_FALSE(Shown("Hungary 1 props"));
  Object& car = *ActiveScene().Find("Car");
  car.GetComponent<Rigidbody>()->MovePosition({0.f, 0.f, 100.f});
  // A few steps give the move time to take effect and the overlap time to be reported.
  Step(3);
  EXPECT_TRUE(Shown("Middle Props"));
  EXPECT_FALSE(Shown("Hungary 1 props"));
  // The car reaches about 2.2 either way from 150, while the zones span 95 to 105 and 195 to 205,
  // so it touches neither.
  car.GetComponent<Rigidbody>()->MovePosition({0.f, 0.f, 150.f});
  Step(3);
  EXPECT_FALSE(Shown("Middle Props"));
  car.GetComponent<Rigidbody>()->MovePosition({0.f, 0.f, 200.f});
  Step(3);
  EXPECT_FALSE(Shown("Middle Props"));
}

TEST(CarPassSoundChoiceTest, FasterPassesAreShorterSounds) {
  test::PlatformEngine engine;
  engine.AddScene("S", [](Scene& s) {
    Object& o = s.CreateObject("PassVolume");
    CarPassSound& pass = o.AddComponent<CarPassSound>();
    for (auto [field, name] : {std::pair{&pass.Low, "Low"}, std::pair{&pass.Med, "Med"},
                               std::pair{&pass.High, "High"}, std::pair{&pass.UltraHigh, "Ultra"}})
      *field = &s.CreateObject(name).AddComponent<AudioSource>();
  });
  engine.LoadScene(0);
  const CarPassSound& pass = *engine.ActiveScene()->FindObjectOfType<CarPassSound>();
  // Each lower bound belongs to the faster band: 39.9 is still Low while 40 is Med, and 199.9 is
  // Med while 200 is High.
  const struct {
    float kmh;
    const char* sound;
    float seconds;
  } cases[] = {{39.9f, "Low", 4.f},  {40.f, "Med", 3.f},    {199.9f, "Med", 3.f},
               {200.f, "High", 3.f}, {320.f, "Ultra", 2.f}, {900.f, "Ultra", 2.f}};
  for (const auto& c : cases) {
    const CarPassSound::Choice choice = pass.ChooseSound(c.kmh);
    ASSERT_NE(choice.sound, nullptr) << c.kmh;
    EXPECT_EQ(choice.sound->GetObject().Name(), c.sound) << c.kmh;
    EXPECT_EQ(choice.seconds, c.seconds) << c.kmh;
  }
  // NaN fails every ordered comparison, so it must end with no sound rather than fall into one of
  // the bands.
  EXPECT_EQ(pass.ChooseSound(NAN).sound, nullptr);
}

TEST_F(SceneHelpersTest, EachTrafficCarWhooshesOncePerPass) {
  AddScene("Road", [](Scene& s) {
    Object& ground = s.CreateObject("Ground");
    ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<BoxCollider>(glm::vec3(400.f, 1.f, 400.f));
    Object& car = s.CreateObject("PlayerCar");
    BuildTestCar(car);
    Object& volume = s.CreateObject("CarPassSound");
    // The volume reaches 4 to each side. A traffic box at x = 3, 1.8 wide, spans 2.1 to 3.9 and so
    // lies within that width.
    BoxCollider& box = volume.AddComponent<BoxCollider>(glm::vec3(8.f, 3.f, 6.f));
    box.SetTrigger(true);
    CarPassSound& pass = volume.AddComponent<CarPassSound>();
    Object& sounds = s.CreateObject("Sounds");
    for (auto* field : {&pass.Low, &pass.Med, &pass.High, &pass.UltraHigh})
      *field = &s.CreateObject("Whoosh", &sounds).AddComponent<AudioSource>();
    // Both movers start 60 away, well outside the volume, so nothing can sound before the test
    // moves them.
    Mover(s, "TrafficCar", "Box_Collider", {0.f, 1.f, 60.f});
    Mover(s, "Wall", "NotTraffic", {0.f, 1.f, -60.f});
  });
  Load("Road");
  Object* car = ActiveScene().Find("PlayerCar");
  GetEngine().Require<VehicleRegistry>().RegisterPlayerVehicle(
      *car->GetComponent<VehicleController>(), true, false);
  Step(15);  // the volume picks the car up after 0.2 s and rides with it
  CarPassSound& pass = *ActiveScene().FindObjectOfType<CarPassSound>();
  ASSERT_TRUE(pass.CarInsTanciated);
  Rigidbody& traffic = *ActiveScene().Find("TrafficCar")->GetComponent<Rigidbody>();
  Rigidbody& wall = *ActiveScene().Find("Wall")->GetComponent<Rigidbody>();
  wall.MovePosition({2.f, 1.f, 0.f});  // not named Box_Collider: ignored
  traffic.MovePosition({3.f, 1.f, 0.f});
  Step(25);  // staying alongside for half a second
  EXPECT_EQ(pass.PlayedCount(), 1);
  // The scene never adds CarIsInside itself, so finding it here shows that the pass put it on the
  // collider. Its flag stays set during the overlap, which goes with the single whoosh.
  EXPECT_TRUE(ActiveScene().Find("Box_Collider")->GetComponent<CarIsInside>()->IsInSide);
  // Leaving clears the flag, so coming back counts as a new pass.
  traffic.MovePosition({3.f, 1.f, 60.f});
  Step(3);
  EXPECT_FALSE(ActiveScene().Find("Box_Collider")->GetComponent<CarIsInside>()->IsInSide);
  traffic.MovePosition({3.f, 1.f, 0.f});
  Step(3);
  EXPECT_EQ(pass.PlayedCount(), 2);
  // The copies go after their time (4 s for a car standing still).
  Step(50 * 5);
  // The original sources sit under "Sounds" and share the name, so only a Whoosh without a parent
  // is counted as a copy.
  int copies = 0;
  for (Object* o : ActiveScene().AllObjects())
    if (o->Name() == "Whoosh" && !o->Parent()) ++copies;
  EXPECT_EQ(copies, 0);
}

TEST_F(SceneHelpersTest, TheShadowIgnoresGroundOnLayersEightAndTwelve) {
  AddScene("Road", [](Scene& s) {
    Object& ground = s.CreateObject("Ground");
    ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<BoxCollider>(glm::vec3(400.f, 1.f, 400.f));
    Object& ramp = s.CreateObject("Ramp");
    ramp.SetLayer(8);
    // The ramp's top is at y = 0.5 and it spans x = 40 to 60. A shadow that took it for ground
    // would lie near 0.52 instead of 0.02.
    ramp.GetTransform().SetPosition({50.f, 0.25f, 0.f});
    ramp.AddComponent<BoxCollider>(glm::vec3(20.f, 0.5f, 20.f));
    Object& car = s.CreateObject("Car");
    car.GetTransform().SetPosition({0.f, 0.3f, 0.f});
    BuildTestCar(car);
    s.CreateObject("Shadow", &car).AddComponent<ShadowPositioner>();
  });
  Load("Road");
  Step(30);
  ShadowPositioner& shadow = *ActiveScene().FindObjectOfType<ShadowPositioner>();
  // The test never sets this field, so the shadow has to find its car by itself.
  ASSERT_NE(shadow.vehicle.Get(), nullptr);
  EXPECT_NEAR(shadow.GetTransform().Position().y, 0.02f, 1e-3f);
  Object& car = *ActiveScene().Find("Car");
  car.GetTransform().SetPosition({50.f, 1.f, 0.f});  // over the layer-8 ramp
  Step();
  EXPECT_NEAR(shadow.GetTransform().Position().y, 0.02f, 1e-3f);
  // The shadow must have moved along with the car, otherwise its unchanged height would prove
  // nothing about the ramp.
  EXPECT_NEAR(shadow.GetTransform().Position().x, car.GetTransform().Position().x, 0.05f);
}

}  // namespace
}  // namespace gh::test
