/*
 * Plays keyframed clips through an Animator inside a running engine and checks the local
 * transforms and the playback state that result. The fixture builds a Car, Body, Spoiler chain in
 * a scene callback, which fills the raw pointers the tests read, so LoadScene has to come before a
 * test touches them. Time advances in steps of 0.02 s, which is why results read after a run have
 * tolerances.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "support/Frames.h"
#include "support/TestServices.h"

namespace gh {
namespace {

class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.AddScene("Test", [this](Scene& s) {
      car = &s.CreateObject("Car");
      auto& body = s.CreateObject("Body", car);
      spoiler = &s.CreateObject("Spoiler", &body);
      animator = &car->AddComponent<Animator>();
      auto open = std::make_shared<AnimationClip>("Spoiler_Open");
      // The path starts below the animator's own object, so Car is not part of it.
      auto& track = open->Track("Body/Spoiler");
      track.position = {{0.f, {0, 0, 0}}, {1.f, {0, 0.4f, 0}}};
      track.rotation = {{0.f, glm::quat(1, 0, 0, 0)},
                        {1.f, glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0))}};
      track.scale = {{0.f, glm::vec3(1.f)}, {1.f, glm::vec3(2.f)}};
      // No object has this path; the clip must still play its other track.
      open->Track("Missing/Part").position = {{0.f, {9, 9, 9}}};
      animator->AddClip(open);
      auto spin = std::make_shared<AnimationClip>("Spin", true);
      // An empty path moves the object that carries the animator.
      spin->Track("").position = {{0.f, {0, 0, 0}}, {2.f, {2, 0, 0}}};
      animator->AddClip(spin);
    });
    engine.LoadScene(0);
  }
  void Run(float seconds) { test::RunFrames(engine, seconds, 0.02); }
  test::EngineWith<QualitySettings, Renderer> engine;
  Object* car = nullptr;
  Object* spoiler = nullptr;
  Animator* animator = nullptr;
};

TEST_F(Animation, PlaySamplesChildPathsOverTime) {
  EXPECT_TRUE(animator->CurrentState().empty());
  animator->Play("Spoiler_Open");
  Run(0.5f);
  const Transform& t = spoiler->GetTransform();
  EXPECT_NEAR(t.LocalPosition().y, 0.2f, 0.02f);
  EXPECT_NEAR(t.LocalScale().x, 1.5f, 0.05f);
  // Half of the 90 degree turn about x.
  EXPECT_NEAR(t.LocalEulerAngles().x, 45.f, 2.f);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.03f);
  EXPECT_TRUE(animator->IsPlaying());
  Run(1.f);
  // A one-shot state holds its last pose.
  EXPECT_NEAR(t.LocalPosition().y, 0.4f, 1e-4f);
  EXPECT_FALSE(animator->IsPlaying());
  // Time counts on past the end: 1.5 s of a 1 s clip is about 1.5.
  EXPECT_GT(animator->NormalizedTime(), 1.f);
  EXPECT_EQ(car->GetTransform().LocalPosition(), glm::vec3(0.f));
}

TEST_F(Animation, LoopingStatesWrapAndSpeedScales) {
  animator->SetSpeed(2.f);
  animator->Play("Spin", 0.25f);
  // A start of 0.25 in a 2 s clip is 0.5 s, hence x = 0.5. Play applies the pose at once, before a
  // frame runs.
  EXPECT_NEAR(car->GetTransform().LocalPosition().x, 0.5f, 1e-4f);
  Run(1.f);  // 2 s of the clip at double speed: a full loop, back to a quarter
  EXPECT_NEAR(car->GetTransform().LocalPosition().x, 0.5f, 0.05f);
  // The count includes the start and the finished loop: 0.25 + 2 s / 2 s = 1.25.
  EXPECT_NEAR(animator->NormalizedTime(), 1.25f, 0.03f);
  EXPECT_TRUE(animator->IsPlaying());
}

TEST_F(Animation, UnknownStateChangesNothing) {
  animator->Play("Spin");
  const std::size_t warnings = Log::Count(LogLevel::Warning, "no state 'Wing'");
  animator->Play("Wing");
  EXPECT_EQ(Log::Count(LogLevel::Warning, "no state 'Wing'"), warnings + 1);
  EXPECT_EQ(animator->CurrentState(), "Spin");
}

}  // namespace
}  // namespace gh
