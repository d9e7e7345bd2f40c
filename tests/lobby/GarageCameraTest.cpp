/*
 * Checks an orbiting garage camera by stepping an engine by hand and reading the camera's public
 * angles, distances and countdown. The fixture builds a small scene with a focus object, a camera
 * and a drag area, then runs one frame, so its tests start from an orbit that is already measured.
 * A test sets the press flag or feeds touches, mouse moves or a scroll, and then runs the frame
 * that is to see them. Time passes only through those frames, so the countdown checks are frame
 * counts.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "lobby/CameraDragController.h"
#include "lobby/GarageCamera.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

// A garage: the camera behind and above a focus point, and the drag area.
class GarageCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.AddScene("Lobby", [this](Scene& s) {
      Object& focus = s.CreateObject("Focus");
      focus.GetTransform().SetPosition({0.f, 0.5f, 0.f});
      Object& cam = s.CreateObject("Main Camera");
      cam.GetTransform().SetPosition({0.f, 2.5f, -6.f});
      cam.GetTransform().LookAt({0.f, 0.5f, 0.f});
      cam.AddComponent<Camera>();
      camera_ = &cam.AddComponent<GarageCamera>();
      camera_->target = &focus;
      drag_ = &s.CreateObject("CameraDragArea").AddComponent<CameraDragController>();
    });
    engine_.LoadScene(0);
    Frame();
  }
  // Fixed steps of 0.02 s: the frame counts in the tests below are seconds times 50.
  void Frame() { engine_.Frame(1.0 / 50.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Input& GetInput() { return engine_.Require<Input>(); }
  glm::vec3 CameraPosition() const { return camera_->GetTransform().Position(); }

  PlatformEngine engine_;
  // Both pointers are filled by the scene builder in SetUp and point at components of the loaded
  // scene; the fixture does not own them.
  GarageCamera* camera_ = nullptr;
  CameraDragController* drag_ = nullptr;
};

TEST(GarageCameraAngles, ClampAngleAndTheYawRemainder) {
  struct Case {
    float angle, expected;
  };
  // A full turn is taken off first and the limits apply after that: 370 becomes 10, which is in
  // range, while 100 has no turn to lose and stops at 80.
  for (const Case c : {Case{370.f, 10.f}, Case{-370.f, -10.f}, Case{100.f, 80.f},
                       Case{-100.f, -80.f}, Case{45.f, 45.f}})
    EXPECT_FLOAT_EQ(GarageCamera::ClampAngle(c.angle, -80.f, 80.f), c.expected) << c.angle;
  EXPECT_FLOAT_EQ(std::fmod(365.f, 360.f), 5.f);  // the yaw keeps its sign
  EXPECT_FLOAT_EQ(std::fmod(-365.f, 360.f), -5.f);
}

TEST_F(GarageCameraTest, SetUpMeasuresTheDistanceAndAngles) {
  EXPECT_EQ(GarageCamera::Instance(engine_), camera_);
  // The camera stands 2 above and 6 behind the focus, so the distance is the root of 40, about
  // 6.32, and the pitch about 18.4 degrees.
  EXPECT_NEAR(camera_->currentDistance, std::sqrt(36.f + 4.f), 1e-4f);
  EXPECT_NEAR(camera_->desiredDistance, camera_->currentDistance, 1e-4f);
  EXPECT_NEAR(camera_->xDeg, 0.f, 1e-3f);  // not yawed
  EXPECT_NEAR(camera_->yDeg, glm::degrees(std::atan2(2.f, 6.f)), 1e-3f);
  EXPECT_FLOAT_EQ(camera_->defaultMaxDistance, 20.f);
}

TEST_F(GarageCameraTest, WithoutInputItOrbitsForTwoSecondsThenOnlyLooks) {
  Frames(99);  // 2 s in all, less the idle frame
  EXPECT_GT(camera_->timerResetTime, 0.f);
  // SetUp's frame and the 99 above make 100 frames, or 2 s; the second extra frame leaves room for
  // rounding in the summed steps.
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(camera_->timerResetTime, 0.f);
  const glm::vec3 parked = CameraPosition();
  Frames(20);
  EXPECT_EQ(CameraPosition(), parked);  // idle: it stays put
  // The dot product of two unit vectors is 1 only when they point the same way, so this checks
  // that the parked camera still faces the focus.
  const glm::vec3 toTarget = glm::normalize(glm::vec3(0.f, 0.5f, 0.f) - parked);
  EXPECT_NEAR(glm::dot(camera_->GetTransform().Forward(), toTarget), 1.f, 1e-4f);
}

TEST_F(GarageCameraTest, TouchInputTurnsZoomsOrHoldsTheOrbit) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> from, to;  // per finger, one frame apart (y up)
    float dx, dy, dDistance;          // changes of xDeg, yDeg and the wanted distance
  };
  const float x0 = camera_->xDeg;
  // Expected turns are pixels * 5 * 0.002: 100 px give 1 degree and 50 px give 0.5. In the pinch
  // the fingers move 100 px in opposite directions, so the expected yaw of 1 degree is the first
  // finger's movement, not the sum or the midpoint's.
  const Case cases[] = {
      {"a still finger holds the orbit", {{500, 500}}, {{500, 500}}, 0, 0, 0},
      {"one finger turns (down: pitch grows)",
       {{500, 500}},
       {{600, 450}},
       100 * 5 * 0.002f,
       50 * 5 * 0.002f,
       0},
      {"a pinch to half the spacing zooms out by 0.8 at distance 8",
       {{700, 500}, {1100, 500}},
       {{800, 500}, {1000, 500}},
       100 * 5 * 0.002f,
       0,
       0.8f},
  };
  for (const Case& c : cases) {
    // The cases share one camera, so angles, distance and countdown are put back before each of
    // them.
    camera_->xDeg = x0;
    camera_->yDeg = 10.f;
    camera_->desiredDistance = 8.f;
    camera_->timerResetTime = 1.f;
    drag_->isPressing = true;
    for (std::size_t f = 0; f < c.from.size(); ++f)
      GetInput().FeedTouch(static_cast<int>(f), c.from[f], TouchPhase::Began);
    Frame();
    // Set again after the frame of the first contact, so that only the movement frame counts
    // towards the change of distance.
    camera_->desiredDistance = 8.f;
    for (std::size_t f = 0; f < c.to.size(); ++f)
      GetInput().FeedTouch(static_cast<int>(f), c.to[f], TouchPhase::Moved);
    Frame();
    EXPECT_NEAR(camera_->xDeg - x0, c.dx, 1e-4f) << c.what;
    EXPECT_NEAR(camera_->yDeg - 10.f, c.dy, 1e-4f) << c.what;
    EXPECT_NEAR(camera_->desiredDistance - 8.f, c.dDistance, 1e-4f) << c.what;
    // The countdown was set to 1 above; 4.98 shows that the touch restarted it at 5 s and that one
    // frame has run off since.
    EXPECT_NEAR(camera_->timerResetTime, 5.f - 0.02f, 1e-4f) << c.what;
    for (std::size_t f = 0; f < c.to.size(); ++f)
      GetInput().FeedTouch(static_cast<int>(f), c.to[f], TouchPhase::Ended);
    drag_->isPressing = false;
    Frames(2);
  }
}

TEST_F(GarageCameraTest, ReleasingStartsTheFiveSecondCountdown) {
  drag_->isPressing = true;
  Frames(10);
  drag_->isPressing = false;
  // 249 frames are 4.98 s, just short of the five seconds; two more make 5.02 s.
  Frames(249);
  EXPECT_GT(camera_->timerResetTime, 0.f);
  Frames(2);
  EXPECT_FLOAT_EQ(camera_->timerResetTime, 0.f);
}

TEST_F(GarageCameraTest, ACloseUpGlidesInAndTheNextDragReturnsToTheDefaultFocus) {
  Object& part = engine_.ActiveScene()->CreateObject("Wheel");
  part.GetTransform().SetPosition({1.f, 0.3f, 1.2f});
  // The first angle becomes the pitch and the second the yaw. Angles and distance limits are
  // checked before a frame runs, whereas position and distance get 150 frames, or 3 s, to arrive.
  camera_->SetTargetAndRotation({20.f, 90.f, 7.f}, &part, 2.5f, false);
  EXPECT_FALSE(camera_->isTargetReset);
  EXPECT_FLOAT_EQ(camera_->xDeg, 90.f);
  EXPECT_FLOAT_EQ(camera_->yDeg, 20.f);
  EXPECT_FLOAT_EQ(camera_->minDistance, 1.f);
  EXPECT_FLOAT_EQ(camera_->maxDistance, 4.f);
  Frames(150);
  EXPECT_NEAR(glm::distance(camera_->currentTargetPosition, glm::vec3(1.f, 0.3f, 1.2f)), 0.f,
              1e-3f);
  EXPECT_NEAR(camera_->currentDistance, 2.5f, 1e-2f);
  EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(1.f, 0.3f, 1.2f)), 2.5f, 1e-2f);

  drag_->isPressing = true;
  GetInput().FeedTouch(0, {500, 500}, TouchPhase::Began);
  Frame();
  // A movement of 20 px while pressing ends the close-up: the default limits return and the wanted
  // focus is the Focus object's position again, not the wheel's.
  GetInput().FeedTouch(0, {520, 500}, TouchPhase::Moved);
  Frame();
  EXPECT_TRUE(camera_->isTargetReset);
  EXPECT_FLOAT_EQ(camera_->desiredDistance, 8.f);
  EXPECT_FLOAT_EQ(camera_->minDistance, 0.6f);
  EXPECT_FLOAT_EQ(camera_->maxDistance, 20.f);
  EXPECT_EQ(camera_->desiredTargetPosition, glm::vec3(0.f, 0.5f, 0.f));
}

TEST_F(GarageCameraTest, OnADesktopTheMouseDragsAndTheWheelZooms) {
  ASSERT_TRUE(camera_->isEditor);
  camera_->timerResetTime = 1.f;
  const float x0 = camera_->xDeg;
  // Gives the mouse a known position first, so that the next move is exactly 40 px.
  GetInput().FeedMouseMove({100, 100});
  Frame();
  drag_->isPressing = true;
  GetInput().FeedMouseMove({140, 100});  // 40 px: two units of "Mouse X"
  Frame();
  EXPECT_NEAR(camera_->xDeg - x0, 2.f * 5.f * 0.1f, 1e-4f);
  drag_->isPressing = false;

  camera_->desiredDistance = 8.f;
  PointerEventData wheel;
  wheel.scrollDelta = 2.f;  // two steps away from the player: nearer
  drag_->OnScroll(wheel);
  Frame();
  // Each wheel step takes a tenth of the distance: 2 * 0.1 * 8 is 1.6, which leaves 6.4.
  EXPECT_NEAR(camera_->desiredDistance, 8.f - 2.f * 0.1f * 8.f, 1e-4f);
}

TEST(CameraDragControllerTest, WithoutADragAreaTheCameraSeesNoPress) {
  PlatformEngine engine;
  engine.AddScene("Empty", [](Scene&) {});
  engine.LoadScene(0);
  // Instance returns a reference even in a scene without a drag area, so callers can read the flag
  // with no null check.
  EXPECT_FALSE(CameraDragController::Instance(engine).isPressing);
}

}  // namespace
}  // namespace gh::test
