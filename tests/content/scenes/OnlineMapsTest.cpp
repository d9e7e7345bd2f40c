// The six maps a room can be played on: each starts ten cars on places of their own, the
// online-only maps run without traffic, and the drift park carries its nine prop groups with
// a zone each, hidden until the car drives into the zone.
#include <gtest/gtest.h>

#include <set>

#include "multiplayer/MapTable.h"
#include "platform/core/Engine.h"
#include "platform/core/RunMode.h"
#include "platform/physics/BoxCollider.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "session/GameCarInstantiation.h"
#include "session/Lods_DriftZone.h"
#include "support/ContentFixture.h"

namespace gh {
namespace {

class OnlineMapsTest : public test::ContentFixture {
 protected:
  Scene& Load(int position) {
    engine_.Require<RunMode>().isOnlineGame = true;
    engine_.LoadScene(position);
    engine_.Frame(1.0 / 60.0);
    return *engine_.ActiveScene();
  }
};

TEST_F(OnlineMapsTest, EveryMapStartsTenCarsApart) {
  for (const MapEntry& map : MapTable::All()) {
    Scene& scene = Load(map.buildPosition);
    SCOPED_TRACE(scene.Name());
    const GameCarInstantiation* spawner = scene.FindObjectOfType<GameCarInstantiation>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_GE(spawner->CarsPositions.size(), 10u);
    for (std::size_t a = 0; a < spawner->CarsPositions.size(); ++a)
      for (std::size_t b = a + 1; b < spawner->CarsPositions.size(); ++b)
        EXPECT_GT(glm::distance(spawner->CarsPositions[a]->GetTransform().Position(),
                                spawner->CarsPositions[b]->GetTransform().Position()),
                  8.f);
    // An online room has no traffic, on any map.
    Run(0.1);
    EXPECT_EQ(
        scene.FindSystem<TrafficSystem>() ? scene.FindSystem<TrafficSystem>()->CarsWithin(1e6f) : 0,
        0);
  }
}

TEST_F(OnlineMapsTest, TheDriftParkStreamsEachPropGroupWithItsZone) {
  Scene& scene = Load(1);
  ASSERT_EQ(scene.Name(), "Drift Zone");
  for (const auto& zone : Lods_DriftZone::kZones) {
    std::size_t groups = 0, volumes = 0;
    for (Object* o : scene.AllObjects()) {
      // "Far Hungaries" names both a zone and its group: the volume is the one with a box.
      const BoxCollider* box = o->GetComponent<BoxCollider>();
      if (o->Name() == zone.group && box == nullptr) ++groups;
      if (o->Name() == zone.zone && box != nullptr && box->IsTrigger()) ++volumes;
    }
    EXPECT_EQ(groups, 1u) << zone.group;
    EXPECT_EQ(volumes, 1u) << zone.zone;
  }
  Run(1.0);  // the streamer is on the car by now and has hidden every group
  VehicleController* car = engine_.Require<VehicleRegistry>().PlayerVehicle();
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->GetObject().GetComponent<Lods_DriftZone>(), nullptr);
  Object* middle = nullptr;
  Object* middleZone = nullptr;
  Object* far = nullptr;
  for (Object* o : scene.AllObjects()) {
    if (o->Name() == "Middle Props") middle = o;
    if (o->Name() == "Middle Probs") middleZone = o;
    // The streamer takes the first object of a group's name: the group comes before its zone.
    if (o->Name() == "Far Hungaries" && !far) far = o;
  }
  ASSERT_TRUE(middle && middleZone && far);
  EXPECT_EQ(far->GetComponent<BoxCollider>(), nullptr);
  EXPECT_FALSE(middle->ActiveSelf());
  // Put the car in the middle zone: its props come in; out of it, they go again.
  car->GetTransform().SetPosition(middleZone->GetTransform().Position() +
                                  glm::vec3(0.f, -3.f, 0.f));
  Run(0.2);
  EXPECT_TRUE(middle->ActiveSelf());
  car->GetTransform().SetPosition(middleZone->GetTransform().Position() +
                                  glm::vec3(0.f, 400.f, 0.f));
  Run(0.2);
  EXPECT_FALSE(middle->ActiveSelf());
}

}  // namespace
}  // namespace gh
