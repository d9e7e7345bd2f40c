// A CPU particle effect (tyre smoke, nitro flames, garage sparkles) drawn as camera-facing
// billboards: emits along its object's +Z in a cone, ages, grows and fades particles,
// simulated in LateUpdate on the scaled clock. Showing its object again restarts it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace gh {

enum class ParticleSpace { World, Local };

struct ParticleSettings {
  float duration = 5.f;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;  // plays when enabled
  float startLifetime = 2.f;
  float startSpeed = 2.f;
  float startSize = 0.5f;
  glm::vec4 startColor{1.f};
  float gravityModifier = 0.f;  // times -9.81 m/s^2 on Y
  float drag = 0.f;             // velocity lost per second, 0..1
  float emissionRate = 10.f;    // particles per second
  int maxParticles = 1000;
  float coneAngle = 25.f;    // degrees from +Z
  float shapeRadius = 0.1f;  // emission disc radius
  float endSize = 2.f;       // size multiplier at the end of a life
  float endAlpha = 0.f;      // alpha multiplier at the end of a life
  ParticleSpace space = ParticleSpace::World;
  bool additive = false;                       // glowing (nitro) instead of alpha blended (smoke)
  std::shared_ptr<Texture> texture = nullptr;  // null: a soft round puff
};

struct Particle {
  glm::vec3 position{0.f};  // world (or local, by the settings' space)
  glm::vec3 velocity{0.f};
  glm::vec4 colour{1.f};
  float size = 1.f;
  float age = 0.f;
  float lifetime = 1.f;
};

class ParticleSystem : public Component {
  GH_COMPONENT(ParticleSystem)
 public:
  ParticleSystem();
  explicit ParticleSystem(ParticleSettings settings);

  ParticleSettings& Settings() { return settings_; }
  const ParticleSettings& Settings() const { return settings_; }
  void SetStartColor(glm::vec4 colour) { settings_.startColor = colour; }
  void SetEmissionRate(float perSecond) { settings_.emissionRate = perSecond < 0 ? 0 : perSecond; }

  // --- control
  void Play();   // starts, or resumes after Pause
  void Pause();  // freezes emission and motion
  // Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear();    // removes every live particle
  void Restart();  // Clear, then Play from the start of a cycle
  void Emit(int count);
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsEmitting() const { return playing_ && !paused_ && emitting_; }
  bool IsAlive() const { return IsPlaying() || !particles_.empty(); }

  // --- state
  const std::vector<Particle>& Particles() const { return particles_; }
  std::size_t ParticleCount() const { return particles_.size(); }
  float Time() const { return time_; }  // into the current cycle
  // Advances the effect (LateUpdate calls it with the frame time).
  void Simulate(float dt);
  // World position of a particle (converts local-space particles).
  glm::vec3 WorldPosition(const Particle& p) const;
  // Current colour and size of a particle after its fade and growth.
  glm::vec4 CurrentColour(const Particle& p) const;
  float CurrentSize(const Particle& p) const;

  // Values the automation driver reads.
  static void Reflect(TypeBuilder<ParticleSystem>& t);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void SpawnOne();

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0.f;
  float emitCarry_ = 0.f;
  std::minstd_rand rng_;
};

}  // namespace gh
