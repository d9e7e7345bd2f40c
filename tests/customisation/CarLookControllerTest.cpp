// The interior view: shown only while the player's camera is first person, with the
// interior audio level, never on another player's car; the steering wheel turns.
#include <gtest/gtest.h>

#include "TestCar.h"
#include "customisation/CarLookController.h"
#include "customisation/SteeringWheelTurn.h"
#include "platform/audio/AudioMixer.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

namespace gh::testing {
namespace {

class InteriorView : public AppearanceTest {
 protected:
  // Every mesh renderer below `path` (deeply nested ones included) is on / off.
  static bool All(Object& car, const std::string& path, bool enabled) {
    // A wrong path or a subtree without renderers gives false for either value of enabled, so a
    // misspelt path fails the test instead of passing with nothing checked. A mix of on and off
    // also gives false both times, which means that All with false is not the opposite of All with
    // true.
    Object* root = Child(car, path);
    if (!root) return false;
    const auto renderers = root->GetComponentsInChildren<MeshRenderer>(true);
    if (renderers.empty()) return false;
    for (MeshRenderer* r : renderers)
      if (r->Enabled() != enabled) return false;
    return true;
  }
  // A mixer without this parameter makes value() throw, so it cannot be mistaken for a level of 0.
  float Volume() { return link->mixer->GetFloat("volume").value(); }
};

TEST_F(InteriorView, FirstPersonShowsTheInteriorAndLowersTheVolume) {
  Object& car = SpawnAndStart("Cabin");
  EXPECT_TRUE(All(car, "Exterior", true));
  EXPECT_TRUE(All(car, "Interior", false));
  EXPECT_TRUE(All(car, "Driver", true));
  EXPECT_FLOAT_EQ(Volume(), 0.f);

  link->firstPerson = true;
  // One frame is enough for the renderers to switch. The volume is read after a further frame.
  Frames(1);
  EXPECT_TRUE(car.GetComponent<CarLookController>()->interiorEnabled);
  EXPECT_TRUE(All(car, "Exterior", false));  // the roof rack three levels down too
  EXPECT_TRUE(All(car, "Driver", false));
  EXPECT_TRUE(All(car, "Interior", true));
  Frames(1);
  EXPECT_FLOAT_EQ(Volume(), -15.f);

  link->firstPerson = false;
  Frames(2);
  EXPECT_TRUE(All(car, "Exterior", true));
  EXPECT_TRUE(All(car, "Driver", true));
  EXPECT_TRUE(All(car, "Interior", false));
  EXPECT_FLOAT_EQ(Volume(), 0.f);
  // The objects themselves stay active throughout.
  EXPECT_TRUE(Child(car, "Interior")->ActiveSelf());
  EXPECT_TRUE(Child(car, "Exterior")->ActiveSelf());
}

TEST_F(InteriorView, VolumeSetBySomethingElseIsLeftAlone) {
  SpawnAndStart("Loud");
  // The view moves the level between 0 and -15. A value of -4 is neither, so it must be taken as
  // set elsewhere and survive entering the first person view.
  link->mixer->SetFloat("volume", -4.f);
  link->firstPerson = true;
  Frames(3);
  EXPECT_FLOAT_EQ(Volume(), -4.f);
}

TEST_F(InteriorView, AnotherPlayersCarKeepsItsExterior) {
  // Both answers are given before the car is spawned, so its start already sees a synchronised car
  // that belongs to someone else. The camera still turns first person later, which shows that the
  // camera alone does not open the interior.
  link->mine = false;
  link->syncEnabled = true;
  Object& car = SpawnAndStart("Remote");
  link->firstPerson = true;
  Frames(2);
  EXPECT_FALSE(car.GetComponent<CarLookController>()->interiorEnabled);
  EXPECT_TRUE(All(car, "Exterior", true));
  EXPECT_TRUE(All(car, "Interior", false));
}

TEST_F(InteriorView, StartingInsideAppliesTheStartState) {
  Object& car = Spawn("Inside");
  // Set between spawning and the first frame, because the car's start reads it. SpawnAndStart
  // would have run that frame already and the flag would come too late.
  car.GetComponent<CarLookController>()->enableInteriorOnStart = true;
  link->firstPerson = true;
  Frames(1);
  EXPECT_TRUE(All(car, "Interior", true));
  EXPECT_TRUE(All(car, "Exterior", false));
}

TEST_F(InteriorView, SteeringWheelTurnsWithTheFrontWheels) {
  Object& car = SpawnAndStart("Steer");
  auto* turn = Child(car, "Interior/SteeringWheel")->GetComponent<SteeringWheelTurn>();
  ASSERT_NE(turn, nullptr);
  // A point on the rim, 0.15 above the wheel's centre, taken before any steering. Comparing world
  // positions checks the direction of the turn, which the angle alone would not show.
  const glm::vec3 top0 =
      Child(car, "Interior/SteeringWheel")->GetTransform().TransformPoint({0, 0.15f, 0});
  for (const char* w : {"WheelFL", "WheelFR"})
    Child(car, w)->GetComponent<WheelCollider>()->SetSteerAngle(10.f);
  Frames(1);
  // The 10 degrees of the road wheels become 140 at the steering wheel, a ratio of 14.
  EXPECT_FLOAT_EQ(turn->Angle(), 140.f);
  const glm::vec3 top1 =
      Child(car, "Interior/SteeringWheel")->GetTransform().TransformPoint({0, 0.15f, 0});
  // The sine of 140 degrees is about 0.64, so the point ends up about 0.096 to the right of where
  // it began.
  EXPECT_NEAR(top1.x - top0.x, 0.15f * std::sin(glm::radians(140.f)),
              1e-4f);  // a right turn takes the top of the wheel right
  for (const char* w : {"WheelFL", "WheelFR"})
    Child(car, w)->GetComponent<WheelCollider>()->SetSteerAngle(-80.f);
  Frames(1);
  // At the same ratio, -80 degrees would give -1120, so the result is held at -540, one and a half
  // turns.
  EXPECT_FLOAT_EQ(turn->Angle(), -540.f);  // at the lock
}

}  // namespace
}  // namespace gh::testing
