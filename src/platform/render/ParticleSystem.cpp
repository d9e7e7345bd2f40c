/*
 * Simulates a particle effect on the CPU. LateUpdate passes the frame time to Simulate, which ages
 * and moves the live particles, drops the expired ones and then spawns new ones through Emit and
 * SpawnOne. Play, Pause and Stop only set the flags that Simulate reads, while time_ and
 * emitCarry_ carry the cycle position and the unspent part of a particle between steps. Fade and
 * growth are worked out from age on request and are not stored.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace gh {

namespace {
// Effects are decoration: their own random source keeps the engine's sequence untouched.
std::uint32_t NextSeed() {
  // Shared by all systems, so each new one gets the next seed in a sequence that starts the same
  // on every run. Setting the lowest bit keeps the result from being zero.
  static std::uint32_t seed = 12345;
  seed = seed * 1664525u + 1013904223u;
  return seed | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(NextSeed()) {}
ParticleSystem::ParticleSystem(ParticleSettings settings)
    : settings_(std::move(settings)), rng_(NextSeed()) {}

void ParticleSystem::Play() {
  // Resuming leaves time_ and emitCarry_ alone, so the cycle goes on from where it froze.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0.f;
  emitCarry_ = 0.f;
}

void ParticleSystem::Pause() {
  if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Restart() {
  Stop(true);
  Play();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings_.maxParticles; ++i)
    SpawnOne();
}

void ParticleSystem::SpawnOne() {
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  const float twoPi = glm::two_pi<float>();
  const float spin = unit(rng_) * twoPi;
  // The square root spreads directions evenly across the cone, where a plain draw would crowd them
  // around the axis. With a coneAngle of 25, a draw of 0.25 tilts by 12.5 degrees.
  const float tilt = glm::radians(settings_.coneAngle) * std::sqrt(unit(rng_));
  const glm::vec3 localDir(std::sin(tilt) * std::cos(spin), std::sin(tilt) * std::sin(spin),
                           std::cos(tilt));
  const float r = settings_.shapeRadius * std::sqrt(unit(rng_));
  const float a = unit(rng_) * twoPi;
  const glm::vec3 localPos(r * std::cos(a), r * std::sin(a), 0.f);
  Particle p;
  // World particles take the object's transform once, here, and stay behind when it moves. Local
  // ones follow it, since WorldPosition converts them on each call.
  if (settings_.space == ParticleSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(localPos);
    p.velocity = t.TransformDirection(localDir) * settings_.startSpeed;
  } else {
    p.position = localPos;
    p.velocity = localDir * settings_.startSpeed;
  }
  p.colour = settings_.startColor;
  p.size = settings_.startSize;
  // The floor keeps the division by lifetime in CurrentColour and CurrentSize away from zero.
  p.lifetime = std::max(settings_.startLifetime, 0.001f);
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.f) return;
  // Age and move what lives.
  const glm::vec3 gravity(0.f, -9.81f * settings_.gravityModifier, 0.f);
  // A drag of 0.5 over 0.1 s keeps 0.95 of the velocity. The clamp makes a long step stop the
  // particle where it would otherwise reverse it.
  const float keep = std::clamp(1.f - settings_.drag * dt, 0.f, 1.f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  // Expired particles go before emission, which frees their room under maxParticles for this
  // step's new ones.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // Emit for this slice of the cycle.
  if (!playing_ || !emitting_) return;
  float slice = dt;
  // A one-shot effect emits only for what is left of its duration: at 4.95 of 5 s, a 0.1 s step
  // counts as 0.05.
  if (!settings_.looping) slice = std::min(dt, std::max(settings_.duration - time_, 0.f));
  time_ += dt;
  if (settings_.looping && settings_.duration > 0.f) time_ = std::fmod(time_, settings_.duration);
  // Fractions add up across steps: 10 per second at 0.016 s gives 0.16 a step, so the seventh step
  // reaches 1.12, spawns one and keeps 0.12.
  emitCarry_ += slice * settings_.emissionRate;
  const int count = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(count);
  Emit(count);
  if (!settings_.looping && time_ >= settings_.duration) {
    emitting_ = false;
    playing_ = false;  // the last particles live out their lives
  }
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return settings_.space == ParticleSpace::World ? p.position
                                                 : GetTransform().TransformPoint(p.position);
}

glm::vec4 ParticleSystem::CurrentColour(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  glm::vec4 c = p.colour;
  c.a *= 1.f + (settings_.endAlpha - 1.f) * t;
  return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  // The multiplier runs linearly from 1 at birth to endSize at death, so an endSize of 2 gives 1.5
  // at half the lifetime.
  return p.size * (1.f + (settings_.endSize - 1.f) * t);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  using J = nlohmann::json;
  t.Field("isPlaying", &ParticleSystem::IsPlaying)
      .Field("isPaused", &ParticleSystem::IsPaused)
      .Field("particleCount", &ParticleSystem::ParticleCount)
      .Getter("startColor", [](const ParticleSystem* p) -> J {
        if (!p) return J();
        const glm::vec4 c = p->settings_.startColor;
        return J::array({c.r, c.g, c.b, c.a});
      });
}

void ParticleSystem::OnEnable() {
  if (settings_.playOnAwake) Restart();
}

void ParticleSystem::OnDisable() {
  // Clearing as well means no old particles reappear on the next enable, even when playOnAwake is
  // off.
  Stop(true);
}

void ParticleSystem::LateUpdate() {
  Simulate(GetEngine().GetTime().DeltaTime());
}

}  // namespace gh
