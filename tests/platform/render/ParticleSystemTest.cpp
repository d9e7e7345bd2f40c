/*
 * Runs a particle system inside a real engine and checks its particles after given stretches of
 * simulated time. Each test builds a scene with one system from its settings, then advances it in
 * steps of 0.02 seconds. Emission is checked through counts that follow from rate and lifetime;
 * motion and fading use a single particle emitted by hand with the rate set to zero.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "support/Frames.h"
#include "support/TestServices.h"

namespace gh {
namespace {

class Particles : public ::testing::Test {
 protected:
  // Must run before anything else in a test: object and ps stay null until LoadScene calls the
  // scene callback. The settings are captured by value, so the callback holds its own copy.
  void Build(ParticleSettings settings) {
    engine.AddScene("Test", [this, settings](Scene& s) {
      object = &s.CreateObject("Smoke");
      ps = &object->AddComponent<ParticleSystem>(settings);
    });
    engine.LoadScene(0);
  }
  void Run(float seconds) { test::RunFrames(engine, seconds, 0.02); }
  test::EngineWith<QualitySettings, Renderer> engine;
  Object* object = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(Particles, EmitsAtTheRateAndAgesOut) {
  Build({.startLifetime = 1.f, .emissionRate = 20.f});
  EXPECT_TRUE(ps->IsPlaying());
  Run(0.5f);
  // 20 per second for half a second makes 10; the margin of 1 allows for where the frame steps
  // fall.
  EXPECT_NEAR(static_cast<int>(ps->ParticleCount()), 10, 1);
  Run(2.f);
  // Steady state: a lifetime's worth of particles.
  EXPECT_NEAR(static_cast<int>(ps->ParticleCount()), 20, 1);
  for (const Particle& p : ps->Particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(Particles, StopLetsParticlesFadeOutAndClearRemovesThem) {
  Build({.startLifetime = 1.f, .emissionRate = 20.f});
  Run(0.5f);
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  const auto live = ps->ParticleCount();
  Run(0.2f);
  EXPECT_GT(ps->ParticleCount(), 0u);
  EXPECT_LE(ps->ParticleCount(), live);
  // With the 0.2 seconds before it, this makes 1.2 seconds since Stop, longer than the lifetime of
  // 1, so the last particle has aged out.
  Run(1.f);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  ps->Play();
  Run(0.5f);
  EXPECT_GT(ps->ParticleCount(), 0u);
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(Particles, PauseFreezesAndPlayResumes) {
  Build({.startLifetime = 5.f, .startSpeed = 1.f, .emissionRate = 10.f});
  Run(0.5f);
  ps->Pause();
  EXPECT_TRUE(ps->IsPaused());
  const auto count = ps->ParticleCount();
  // Copied by value, since the particle itself would change if the system kept moving it.
  const glm::vec3 first = ps->Particles().front().position;
  Run(0.5f);
  EXPECT_EQ(ps->ParticleCount(), count);
  EXPECT_EQ(ps->Particles().front().position, first);
  ps->Play();
  Run(0.5f);
  EXPECT_GT(ps->ParticleCount(), count);
}

TEST_F(Particles, RestartsWhenShownAgainWithItsStartColour) {
  Build({.startLifetime = 5.f, .emissionRate = 10.f});
  Run(1.f);
  ps->SetStartColor({0.5f, 0.25f, 1.f, 0.25f});
  // Hiding the object drops its particles at once, before another frame runs; showing it again
  // starts emission without a call to Play.
  object->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  object->SetActive(true);
  Run(0.5f);
  ASSERT_GT(ps->ParticleCount(), 0u);
  EXPECT_EQ(ps->Particles().front().colour, glm::vec4(0.5f, 0.25f, 1.f, 0.25f));
}

TEST_F(Particles, OneShotStopsEmittingAfterItsDuration) {
  Build({.duration = 0.5f, .looping = false, .startLifetime = 3.f, .emissionRate = 20.f});
  Run(2.f);
  // Emission lasts 0.5 seconds at 20 per second, so 10 are made. They live for 3 seconds, so at 2
  // seconds all are still there, and the system counts as alive although it no longer emits.
  EXPECT_NEAR(static_cast<int>(ps->ParticleCount()), 10, 1);
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive());
}

TEST_F(Particles, MoveAlongForwardAndFallWithGravity) {
  // Zero cone angle and zero radius remove the spread, so the path of the single particle can be
  // predicted.
  Build({.startLifetime = 5.f,
         .startSpeed = 2.f,
         .gravityModifier = 1.f,
         .emissionRate = 0.f,
         .coneAngle = 0.f,
         .shapeRadius = 0.f});
  object->GetTransform().SetPosition({0, 10, 0});
  ps->Emit(1);
  Run(1.f);
  ASSERT_EQ(ps->ParticleCount(), 1u);
  const glm::vec3 p = ps->Particles()[0].position;
  EXPECT_NEAR(p.z, 2.f, 0.05f);
  // Falling for 1 second covers about 4.9, from 10 to about 5.1. The margin covers the error of
  // moving in fixed steps.
  EXPECT_NEAR(p.y, 10.f - 0.5f * 9.81f, 0.3f);
  EXPECT_NEAR(p.x, 0.f, 1e-4f);
}

TEST_F(Particles, FadeAndGrowOverLifetime) {
  Build({.startLifetime = 2.f,
         .startSize = 1.f,
         .startColor = {1, 1, 1, 1},
         .emissionRate = 0.f,
         .endSize = 3.f,
         .endAlpha = 0.f});
  ps->Emit(1);
  Run(1.f);
  const Particle& p = ps->Particles().at(0);
  // Halfway through its life the size is halfway from 1 to 3, and the alpha halfway from 1 to 0.
  EXPECT_NEAR(ps->CurrentSize(p), 2.f, 0.05f);
  EXPECT_NEAR(ps->CurrentColour(p).a, 0.5f, 0.03f);
}

}  // namespace
}  // namespace gh
