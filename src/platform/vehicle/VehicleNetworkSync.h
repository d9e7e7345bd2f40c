// A car's network motion: on the owner's client it sends the car body's pose and velocities
// through the car's NetworkView at a fixed rate; on every other client it makes the body
// kinematic and shows the owner's motion a little in the past, interpolated between the
// states received, extrapolated for a short while when they stop, with corrections blended
// in rather than snapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class NetworkView;
class Rigidbody;
struct NetworkState;

struct VehicleNetworkSyncSettings {
  float sendRateHz = 12.5f;         // owner's states per second
  float interpolationDelay = 0.1f;  // shown this far behind the quickest states' arrival
  float maxExtrapolation = 0.25f;   // past the newest state, the car moves on this long
  float correctionTime = 0.1f;      // a correction fades out with this time constant
  float teleportDistance = 15.f;    // a correction farther than this jumps at once
  float clockSlewRate = 0.1f;       // how fast the playback clock may drift, s per s
  std::size_t offsetWindow = 32;    // arrivals the clock estimate looks back over
  std::size_t bufferCapacity = 32;  // states kept
};

// One sample of a car's motion, as sent on the wire (61 bytes, versioned).
struct VehicleMotionState {
  static constexpr std::uint8_t kVersion = 1;
  static constexpr std::size_t kBytes = 61;
  static constexpr float kMaxSpeed = 500.f;  // m/s; faster is taken for garbage

  double time = 0.0;  // the sender's physics clock
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 velocity{0.f};
  glm::vec3 angularVelocity{0.f};  // radians per second, world axes

  std::vector<std::uint8_t> Encode() const;
  // Empty for a payload of the wrong size or version, or with out-of-range numbers.
  static std::optional<VehicleMotionState> Decode(std::span<const std::uint8_t> bytes);
};

class VehicleNetworkSync : public Component {
  GH_COMPONENT(VehicleNetworkSync)
 public:
  explicit VehicleNetworkSync(VehicleNetworkSyncSettings settings = {});
  static void Reflect(TypeBuilder<VehicleNetworkSync>& t);

  const VehicleNetworkSyncSettings& Settings() const { return settings_; }

  // --- role: remote when the car has a network view that is not this client's
  bool IsRemote() const;
  NetworkView* View() const;

  // --- diagnostics
  // The moment of the owner's clock the remote car shows now (empty before any state).
  std::optional<double> PlaybackTime() const;
  bool Extrapolating() const { return extrapolating_; }
  std::size_t BufferedStates() const { return buffer_.size(); }
  std::uint64_t StatesSent() const { return sent_; }
  std::uint64_t StatesReceived() const { return received_; }
  std::uint64_t StatesRejected() const { return rejected_; }

  // --- incoming (the view's state event calls it; tests may too)
  void Receive(std::span<const std::uint8_t> payload);

  // --- lifecycle
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  };

  void Attach();
  void Detach();
  void SendIfDue();
  void TakeRemoteBody();
  void ReleaseBody();
  void Show(float dt);
  double Now() const;
  void UpdateClock(double arrivalOffset);
  double TargetOffset() const;
  double RenderTime() const { return Now() - clockOffset_ - settings_.interpolationDelay; }
  // The pose the buffered states give for `time`, without corrections.
  std::optional<Pose> Sample(double time, bool* extrapolating = nullptr) const;
  Pose Shown(const Pose& raw) const;

  VehicleNetworkSyncSettings settings_;
  Ref<NetworkView> view_;
  ListenerId listener_ = 0;
  Rigidbody* body_ = nullptr;

  // --- owner
  double nextSend_ = 0.0;
  std::uint64_t sent_ = 0;

  // --- remote
  std::deque<VehicleMotionState> buffer_;  // by time, oldest first
  std::deque<double> arrivalOffsets_;      // receiver clock minus sender clock, per arrival
  double clockOffset_ = 0.0;
  bool clockSet_ = false;
  glm::vec3 positionCorrection_{0.f};
  glm::quat rotationCorrection_{1.f, 0.f, 0.f, 0.f};
  bool extrapolating_ = false;
  bool tookBody_ = false;  // this component made the body kinematic
  bool bodyWasKinematic_ = false;
  bool bodyInterpolated_ = false;
  std::uint64_t received_ = 0;
  std::uint64_t rejected_ = 0;
};

}  // namespace gh
