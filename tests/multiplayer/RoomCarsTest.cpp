// The pieces each car carries in a room: the player property table and what a received
// table does to a car, the name tag's size, fade and turn, the emote's timing, and the
// registry's clean-up.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "multiplayer/PlayerInfoTag.h"
#include "multiplayer/PlayerVehicleSync.h"
#include "multiplayer/RoomPlayersManager.h"
#include "multiplayer/VehicleEmote.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

using Looks = CarEdits::Properties;
using Wheels = VehicleWheelManager::Settings;

// None of the nineteen fields is left at zero, and the members of a pair differ (carTexture1 is
// 99, carTexture2 is 12), so a field that is dropped or swapped with its partner breaks the
// equality check.
Looks SomeLooks() {
  Looks r;
  r.smokeColor = 4;
  r.windowsColor = 7;
  r.windowsTransparency = 120;
  r.glassColor = 3;
  r.glassTransparency = 200;
  r.carTexture1 = 99;
  r.carTexture2 = 12;
  r.spoiler = 3;
  r.scoop = 1;
  r.spoilerColor = 8;
  r.scoopColor = 9;
  r.offsetFront = 0.125f;
  r.offsetRear = -0.05f;
  r.carBody1MaterialType = 2;
  r.carBody2MaterialType = 1;
  r.carBody1Color = 15;
  r.carBody2Color = 16;
  r.Emotes = 5;
  r.EmoteIsActive = true;
  return r;
}

// Makes eight table entries: four indices and the four channels of the colour. The channels all
// differ, so two of them swapped on the way would show.
Wheels SomeWheels() {
  return {.tireSizeIndex = 2,
          .tireMaterialIndex = 1,
          .diskIndex = 4,
          .diskColor = {0.1f, 0.25f, 0.75f, 0.5f},
          .diskMaterialIndex = 3};
}

net::PropertyTable FullTable() {
  // The two halves must not share a key. One would overwrite the other in the merge and the total
  // would fall below 8 + 19 = 27.
  net::PropertyTable t = PlayerVehicleSync::GetSerializedVehicleWheelsSettings(SomeWheels());
  t.Merge(PlayerVehicleSync::GetSerializedCarEditsProperties(SomeLooks()));
  return t;
}

TEST(PlayerPropertyTable, HoldsTwentySevenTypedEntriesAndReadsBackEqual) {
  const net::PropertyTable t = FullTable();
  EXPECT_EQ(t.Size(), 27u);
  EXPECT_EQ(PlayerVehicleSync::GetSerializedVehicleWheelsSettings(SomeWheels()).Size(), 8u);
  // The kinds are part of the contract, not a detail: the reader refuses an entry of another kind,
  // as the next test shows.
  EXPECT_EQ(t.Find("vwm_tsi")->Kind(), net::ValueKind::Int);
  EXPECT_EQ(t.Find("vwm_dc_b")->Kind(), net::ValueKind::Float);
  EXPECT_EQ(t.Find("ce_off")->Kind(), net::ValueKind::Float);
  EXPECT_EQ(t.Find("ce_ofr")->Kind(), net::ValueKind::Float);
  EXPECT_EQ(t.Find("ce_emA")->Kind(), net::ValueKind::Bool);
  EXPECT_EQ(t.Find("ce_cb1c")->Kind(), net::ValueKind::Int);
  EXPECT_TRUE(t.FitsWireLimits());
  // An empty optional is unequal to any value, so this one comparison also covers a failed read.
  // The wheels are dereferenced, so they need the has_value check first.
  EXPECT_EQ(PlayerVehicleSync::GetCarEditsProperties(t), SomeLooks());
  const auto wheels = PlayerVehicleSync::GetVehicleWheelSettings(t);
  ASSERT_TRUE(wheels.has_value());
  EXPECT_EQ(*wheels, SomeWheels());  // the colour channel by channel
}

// Both readers work on the same table, each all or nothing over its own keys: one bad "ce_" entry
// loses the looks but leaves the wheels readable, and the reverse for "vwm_".
TEST(PlayerPropertyTable, AMissingOrMistypedEntryReadsAsNothing) {
  struct Case {
    const char* key;
    net::Value value;  // null: the key is removed
    bool wheelsRead, looksRead;
  };
  // Numbers are not converted, even where nothing would be lost: integer 0 is refused for the
  // float ce_off, and integer 1 is refused for the bool ce_emA.
  const Case cases[] = {
      {"ce_emA", net::Value(), true, false},
      {"ce_off", net::Value(std::int32_t{0}), true, false},
      {"ce_cb1c", net::Value(1.f), true, false},
      {"ce_emA", net::Value(std::int32_t{1}), true, false},
      {"vwm_dc_a", net::Value(), false, true},
      {"vwm_tsi", net::Value(2.f), false, true},
      {"vwm_dmi", net::Value("3"), false, true},
  };
  for (const Case& c : cases) {
    // A new table for each case, so that the damage done by one does not carry over to the next.
    net::PropertyTable t = FullTable();
    if (c.value.IsNull())
      t.Erase(c.key);
    else
      t.Set(c.key, c.value);
    EXPECT_EQ(PlayerVehicleSync::GetVehicleWheelSettings(t).has_value(), c.wheelsRead) << c.key;
    EXPECT_EQ(PlayerVehicleSync::GetCarEditsProperties(t).has_value(), c.looksRead) << c.key;
  }
}

// --- the name tag

class TagTest : public ::testing::Test {
 protected:
  // Builds the tag by hand and sets the links it works through. The tag stands at height 2, which
  // the camera positions in the tests take into account.
  void SetUp() override {
    engine_.AddScene("Room", [](Scene&) {});
    engine_.LoadScene(0);
    Scene& s = *engine_.ActiveScene();
    Object& root = s.CreateObject("PlayerInfo");
    root.GetTransform().SetPosition({0.f, 2.f, 0.f});
    tag_ = &root.AddComponent<PlayerInfoTag>();
    tag_->canvasParent = &root;
    tag_->cameraSidePointer = &s.CreateObject("CameraSidePointer", &root);
    Object& canvas = UIFactory::CreateWorldCanvas(s, "TagCanvas", {260.f, 10.f}, &root);
    Object& line = UIFactory::CreateImage(s, "VerticalLine", &canvas, glm::vec4(1.f));
    // The height of 40 is used again when the plate's position is checked: the top of the line is
    // 40 times its vertical scale.
    line.GetComponent<RectTransform>()->sizeDelta = {2.f, 40.f};
    tag_->vLineRect = line.GetComponent<RectTransform>();
    tag_->verticalLine = line.GetComponent<UIImage>();
    Object& plate = UIFactory::CreateImage(s, "NameBackground", &canvas, glm::vec4(1.f));
    tag_->nameBackgroundRect = plate.GetComponent<RectTransform>();
    tag_->nameBackground = plate.GetComponent<UIImage>();
    Object& eye = s.CreateObject("Camera");
    camera_ = &eye.AddComponent<Camera>();
    tag_->mainCamera = camera_;
  }
  // Calls UpdateView directly, so the new camera position takes effect without running a frame.
  void CameraAt(glm::vec3 p) {
    camera_->GetObject().GetTransform().SetPosition(p);
    tag_->UpdateView();
  }
  glm::vec3 LineScale() const { return tag_->vLineRect->LocalScale(); }
  glm::vec3 PlateScale() const { return tag_->nameBackgroundRect->LocalScale(); }

  PlatformEngine engine_;
  PlayerInfoTag* tag_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(TagTest, GrowsFromItsNearToItsFarSizeAndTheLineFadesInBetween35And50) {
  // The fraction is (distance - 30) / 220, held between 0 and 1: 35 gives 5/220, 140 gives 0.5,
  // and from 250 on it stays at 1. The line's alpha runs on its own range, (distance - 35) / 15:
  // 42.5 gives 0.5. So the tag begins to grow 5 units before the line begins to show.
  struct Case {
    float distance;
    float fraction;
    float alpha;
  };
  const Case cases[] = {{10.f, 0.f, 0.f},          {30.f, 0.f, 0.f},
                        {35.f, 5.f / 220.f, 0.f},  {42.5f, 12.5f / 220.f, 0.5f},
                        {50.f, 20.f / 220.f, 1.f}, {140.f, 0.5f, 1.f},
                        {250.f, 1.f, 1.f},         {900.f, 1.f, 1.f}};
  for (const Case& c : cases) {
    // The camera is at the tag's own height and straight along z, so its z is exactly the
    // distance.
    CameraAt({0.f, 2.f, c.distance});
    const glm::vec3 line =
        PlayerInfoTag::vLineNearScale +
        (PlayerInfoTag::vLineFarScale - PlayerInfoTag::vLineNearScale) * c.fraction;
    const glm::vec3 plate =
        PlayerInfoTag::nameNearScale +
        (PlayerInfoTag::nameFarScale - PlayerInfoTag::nameNearScale) * c.fraction;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(LineScale()[axis], line[axis], 1e-3f) << c.distance;
      EXPECT_NEAR(PlateScale()[axis], plate[axis], 1e-3f) << c.distance;
    }
    EXPECT_NEAR(tag_->verticalLine->color.a, c.alpha, 1e-5f) << c.distance;
    // The plate sits on top of the line.
    EXPECT_NEAR(tag_->nameBackgroundRect->anchoredPosition.y,
                40.f * line.y - PlayerInfoTag::kPlateDrop, 1e-2f);
  }
}

TEST_F(TagTest, TurnsOnlyAboutTheVerticalAxis) {
  // Seen from the tag, the camera is at (30, 78, 30). Only x and z count for the turn, and
  // atan2(30, 30) is 45 degrees; the 78 units of height must not tilt the tag.
  CameraAt({30.f, 80.f, 30.f});  // high above, to one side
  const glm::quat q = tag_->canvasParent->GetTransform().Rotation();
  const glm::vec3 forward = q * glm::vec3(0.f, 0.f, 1.f);
  EXPECT_NEAR(forward.y, 0.f, 1e-5f);
  EXPECT_NEAR(std::atan2(forward.x, forward.z), glm::radians(45.f), 1e-4f);
  EXPECT_NEAR((q * glm::vec3(0.f, 1.f, 0.f)).y, 1.f, 1e-5f);
}

// --- emotes and the registry, on the engine's clock

class RoomFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.AddScene("Room", [](Scene&) {});
    engine_.LoadScene(0);
  }
  // The small margin absorbs the rounding in the repeated addition of 0.01. Without it, a sum
  // landing just under the limit would run one frame too many; with it, Run(2.0) is 200 frames.
  void Run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += 0.01) engine_.Frame(0.01);
  }
  Scene& S() { return *engine_.ActiveScene(); }
  PlatformEngine engine_;
};

TEST_F(RoomFrameTest, EachEmoteHidesThreeSecondsAfterItsOwnRequest) {
  Object& car = S().CreateObject("Car");
  VehicleEmote& emote = car.AddComponent<VehicleEmote>();
  Object& holder = S().CreateObject("Emote", &car);
  UIImage& image = *UIFactory::CreateImage(S(), "EmoteImage", &holder).GetComponent<UIImage>();
  emote.Emote = &holder;
  engine_.Frame(0.01);
  EXPECT_FALSE(holder.ActiveSelf());  // hidden at start

  // IsEmote is the request and EmoteChanging uses it up, so it has to be set again before each
  // emote.
  emote.EmoteChanging(1);  // without a request: nothing
  EXPECT_FALSE(holder.ActiveSelf());
  emote.IsEmote = true;
  emote.EmoteChanging(2);
  EXPECT_TRUE(holder.ActiveSelf());
  EXPECT_EQ(image.texture.path, "Emotes/2");
  EXPECT_FALSE(emote.IsEmote);
  Run(2.0);
  emote.IsEmote = true;
  emote.EmoteChanging(5);
  EXPECT_EQ(emote.EmoteIndex, 5);
  EXPECT_EQ(image.texture.path, "Emotes/5");
  // On a clock that starts at the first request, the second comes at 2.0 s. At 2.95 s the image is
  // still up, and at 3.05 s it is gone, although the second emote is barely a second old: a new
  // request does not put off the hiding already due.
  Run(0.95);
  EXPECT_TRUE(holder.ActiveSelf());
  Run(0.1);  // the first request's three seconds are up
  EXPECT_FALSE(holder.ActiveSelf());
}

// The two cars removed are neighbours in the list. A pass that stepped over the entry following
// each removal would leave B behind.
TEST_F(RoomFrameTest, ACleanUpRemovesEveryCarGoneInOnePass) {
  RoomPlayersManager& players = S().CreateObject("Players").AddComponent<RoomPlayersManager>();
  engine_.Frame(0.01);
  EXPECT_TRUE(players.players.empty());  // no test car without enableTesting
  EXPECT_EQ(RoomPlayersManager::Instance(engine_), &players);
  std::vector<Object*> cars;
  for (const char* name : {"A", "B", "C"}) {
    cars.push_back(&S().CreateObject(name));
    players.AddPlayer(&cars.back()->AddComponent<NetworkView>());
  }
  S().Destroy(*cars[0]);
  S().Destroy(*cars[1]);
  engine_.Frame(0.01);
  // No frame runs between this and the assertion, so CheckPlayers has to do its removing as soon
  // as it is started.
  players.StartRoutine(players.CheckPlayers());
  ASSERT_EQ(players.players.size(), 1u);
  EXPECT_EQ(&players.players[0]->GetObject(), cars[2]);
}

TEST_F(RoomFrameTest, WithTestingOnTheTestCarIsRegisteredUnderItsFixedView) {
  Object& car = S().CreateObject("TestCar");
  Object& holder = S().CreateObject("Players");
  // The holder stays inactive while the component is added and set up. Its start-up reads
  // enableTesting and testingCar, so both must be in place before it is activated.
  holder.SetActive(false);
  RoomPlayersManager& players = holder.AddComponent<RoomPlayersManager>();
  players.enableTesting = true;
  players.testingCar = &car;
  holder.SetActive(true);
  engine_.Frame(0.01);
  ASSERT_EQ(players.players.size(), 1u);
  EXPECT_EQ(players.players[0]->ViewID(), RoomPlayersManager::kTestingViewId);
}

}  // namespace
}  // namespace gh::test
