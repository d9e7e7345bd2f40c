/*
 * Carries a car's motion from the client that owns its network view to the clients that do not. On
 * the owner, Update samples the body at the send rate and passes the encoded state to the view.
 * Elsewhere the view's event leads to Receive, which files the state by sender time and refreshes
 * the clock estimate, and each FixedUpdate shows the pose for a slightly past moment of the
 * owner's clock. Receive and Show share the buffer, the clock offset and the corrections, and
 * OnDisable clears all three. The role is checked again on every step, so a change of ownership
 * needs no call here.
 */
#include "platform/vehicle/VehicleNetworkSync.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/net/NetworkView.h"
#include "platform/net/StatePayload.h"
#include "platform/physics/Rigidbody.h"

namespace gh {
namespace {

// Cubic Hermite between two samples using their velocities: the path keeps its speed
// through every sample instead of turning corners at each one.
glm::vec3 Hermite(const VehicleMotionState& a, const VehicleMotionState& b, float s, float span) {
  // The basis weights run over s from 0 at a to 1 at b; at s = 0.5 they are 0.5, 0.125, 0.5 and
  // -0.125.
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f, h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2, h11 = s3 - s2;
  // Velocities are per second but the tangents are per unit of s, hence the factor span. With a at
  // 0 m, b at 1 m, both at 10 m/s and 0.1 s apart, the middle comes out at 0.5 m.
  return h00 * a.position + h10 * span * a.velocity + h01 * b.position + h11 * span * b.velocity;
}

// Turns by a constant angular velocity. The axis is in world space, so the turn multiplies from
// the left; the early return also keeps a zero rate out of the division.
glm::quat Spin(const glm::quat& from, const glm::vec3& angular, float seconds) {
  const float rate = glm::length(angular);
  if (rate * seconds < 1e-6f) return from;
  return glm::normalize(glm::angleAxis(rate * seconds, angular / rate) * from);
}

}  // namespace

// ---------------------------------------------------------------- wire state

std::vector<std::uint8_t> VehicleMotionState::Encode() const {
  // Decode reads the fields in this same order; changing one means changing the other, kBytes and
  // kVersion.
  net::PayloadWriter w;
  w.U8(kVersion);
  w.F64(time);
  w.Vec3(position);
  w.Quat(rotation);
  w.Vec3(velocity);
  w.Vec3(angularVelocity);
  return {w.Bytes().begin(), w.Bytes().end()};
}

std::optional<VehicleMotionState> VehicleMotionState::Decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kBytes) return std::nullopt;
  net::PayloadReader r(bytes);
  std::uint8_t version = 0;
  VehicleMotionState s;
  if (!r.U8(version) || version != kVersion) return std::nullopt;
  if (!r.F64(s.time) || !r.Vec3(s.position) || !r.Quat(s.rotation) || !r.Vec3(s.velocity) ||
      !r.Vec3(s.angularVelocity) || !r.AtEnd()) {
    return std::nullopt;
  }
  // A slightly off length, say 1.02, is accepted and scaled back to 1 below; a length near 0 could
  // not be normalized.
  const float norm = glm::length(s.rotation);
  if (norm < 0.5f || norm > 1.5f || glm::length(s.velocity) > kMaxSpeed ||
      glm::length(s.angularVelocity) > kMaxSpeed || glm::length(s.position) > 1e6f) {
    return std::nullopt;
  }
  s.rotation = s.rotation / norm;
  return s;
}

// ---------------------------------------------------------------- component

VehicleNetworkSync::VehicleNetworkSync(VehicleNetworkSyncSettings settings) : settings_(settings) {
  // These floors protect later arithmetic: the send rate and correction time are divisors,
  // TargetOffset needs at least one arrival, and interpolation needs a pair of states.
  settings_.sendRateHz = std::max(settings_.sendRateHz, 0.1f);
  settings_.correctionTime = std::max(settings_.correctionTime, 1e-3f);
  settings_.offsetWindow = std::max<std::size_t>(settings_.offsetWindow, 1);
  settings_.bufferCapacity = std::max<std::size_t>(settings_.bufferCapacity, 2);
}

void VehicleNetworkSync::Reflect(TypeBuilder<VehicleNetworkSync>& t) {
  using json = nlohmann::json;
  t.Getter("IsRemote", [](const VehicleNetworkSync* s) { return json(s && s->IsRemote()); })
      .Getter("Extrapolating",
              [](const VehicleNetworkSync* s) { return json(s && s->Extrapolating()); })
      .Getter("StatesSent", [](const VehicleNetworkSync* s) { return json(s ? s->sent_ : 0); })
      .Getter("StatesReceived",
              [](const VehicleNetworkSync* s) { return json(s ? s->received_ : 0); });
}

NetworkView* VehicleNetworkSync::View() const {
  return view_.Get();
}

bool VehicleNetworkSync::IsRemote() const {
  const NetworkView* view = view_.Get();
  return view != nullptr && !view->IsMine();
}

std::optional<double> VehicleNetworkSync::PlaybackTime() const {
  if (!clockSet_) return std::nullopt;
  return RenderTime();
}

// Both ends use the physics clock, since Show moves the body in fixed steps and the owner stamps
// its states with the same kind of time.
double VehicleNetworkSync::Now() const {
  return GetEngine().GetTime().FixedTime();
}

// Runs from both OnEnable and Start, so a view missing at the first call is found at the second.
// The early return keeps the listener from being added twice.
void VehicleNetworkSync::Attach() {
  body_ = GetComponent<Rigidbody>();
  if (view_) return;
  NetworkView* view = GetComponent<NetworkView>();
  if (view == nullptr) return;
  view_ = view;
  // The listener stays subscribed while the component is disabled, so it checks the enabled state
  // itself. It captures this, which is why OnDestroy has to detach it.
  listener_ = view->stateReceived.AddListener([this](const NetworkState& state) {
    if (IsActiveAndEnabled()) Receive(state.payload);
  });
}

void VehicleNetworkSync::Detach() {
  if (NetworkView* view = view_.Get()) view->stateReceived.RemoveListener(listener_);
  view_.Reset();
}

void VehicleNetworkSync::Start() {
  Attach();
  if (IsRemote()) TakeRemoteBody();
}

void VehicleNetworkSync::OnEnable() {
  Attach();
}

void VehicleNetworkSync::OnDisable() {
  ReleaseBody();
  buffer_.clear();
  arrivalOffsets_.clear();
  clockSet_ = false;
  positionCorrection_ = glm::vec3(0.f);
  rotationCorrection_ = glm::quat(1.f, 0.f, 0.f, 0.f);
  extrapolating_ = false;
}

void VehicleNetworkSync::OnDestroy() {
  Detach();
}

void VehicleNetworkSync::Update() {
  // IsRemote is also false without a view, so the view is tested separately before sending.
  if (view_ && !IsRemote()) SendIfDue();
}

void VehicleNetworkSync::FixedUpdate() {
  if (IsRemote()) {
    Show(GetEngine().GetTime().FixedDeltaTime());
  } else {
    ReleaseBody();  // the car became ours (or lost its view): physics drives it again
  }
}

// ---------------------------------------------------------------- owner

void VehicleNetworkSync::SendIfDue() {
  const double now = Now();
  // The small tolerance lets a send through when rounding leaves the clock just short of the due
  // time.
  if (now + 1e-6 < nextSend_) return;
  const double interval = 1.0 / settings_.sendRateHz;
  // A small delay keeps the schedule, a long one restarts it rather than sending a burst. At 12.5
  // Hz the interval is 0.08 s: due at 1.00 and sent at 1.02, the next is 1.08; sent at 1.30, it is
  // 1.38.
  nextSend_ = now - nextSend_ > interval ? now + interval : nextSend_ + interval;
  VehicleMotionState state;
  state.time = now;
  if (body_ != nullptr) {
    state.position = body_->Position();
    state.rotation = body_->Rotation();
    state.velocity = body_->Velocity();
    state.angularVelocity = body_->AngularVelocity();
  } else {
    state.position = GetTransform().Position();
    state.rotation = GetTransform().Rotation();
  }
  if (view_->SendState(state.Encode())) ++sent_;
}

// ---------------------------------------------------------------- remote

void VehicleNetworkSync::TakeRemoteBody() {
  // Show calls this every step; the guard stops a second call from saving the forced flags as the
  // body's own.
  if (tookBody_ || body_ == nullptr) return;
  bodyWasKinematic_ = body_->IsKinematic();
  bodyInterpolated_ = body_->Interpolate();
  body_->SetKinematic(true);
  body_->SetInterpolate(true);  // drawn between the steps that move it
  tookBody_ = true;
}

void VehicleNetworkSync::ReleaseBody() {
  if (!tookBody_) return;
  tookBody_ = false;
  if (body_ == nullptr) return;
  body_->SetKinematic(bodyWasKinematic_);
  body_->SetInterpolate(bodyInterpolated_);
}

void VehicleNetworkSync::Receive(std::span<const std::uint8_t> payload) {
  const std::optional<VehicleMotionState> state = VehicleMotionState::Decode(payload);
  if (!state) {
    if (rejected_++ == 0) Log::Warning("vehicle sync: a malformed motion state was dropped");
    return;
  }
  for (const VehicleMotionState& known : buffer_) {
    // Returning here also keeps a repeat out of the clock estimate and the received count.
    if (std::abs(known.time - state->time) < 1e-6) return;  // a repeat
  }
  ++received_;
  // What the car shows now, so that the new state bends the path instead of jerking it.
  std::optional<Pose> before;
  // Taken before UpdateClock and the insertion, because both can change what Sample returns.
  if (clockSet_) {
    if (const auto raw = Sample(RenderTime())) before = Shown(*raw);
  }
  UpdateClock(Now() - state->time);
  const auto at =
      std::upper_bound(buffer_.begin(), buffer_.end(), state->time,
                       [](double t, const VehicleMotionState& s) { return t < s.time; });
  // Inserting by sender time keeps the buffer sorted when states arrive out of order, which the
  // searches in Sample rely on.
  buffer_.insert(at, *state);
  while (buffer_.size() > settings_.bufferCapacity) buffer_.pop_front();
  if (!before) return;
  const std::optional<Pose> after = Sample(RenderTime());
  if (!after) return;
  // The offset makes Shown return the old pose at this instant: shown at 10.0 m with the new path
  // at 10.4 m, it is -0.4 m, and Show then fades it out. The rotation is built for multiplying
  // from the left, as Shown does.
  positionCorrection_ = before->position - after->position;
  rotationCorrection_ = glm::normalize(before->rotation * glm::inverse(after->rotation));
  if (glm::length(positionCorrection_) > settings_.teleportDistance) {
    positionCorrection_ = glm::vec3(0.f);
    rotationCorrection_ = glm::quat(1.f, 0.f, 0.f, 0.f);
  }
}

double VehicleNetworkSync::TargetOffset() const {
  // Each offset is the clock difference plus that state's delay, so the smallest is the least
  // delayed: 5.08, 5.05 and 5.12 give 5.05. The list must not be empty.
  return *std::min_element(arrivalOffsets_.begin(), arrivalOffsets_.end());
}

void VehicleNetworkSync::UpdateClock(double arrivalOffset) {
  arrivalOffsets_.push_back(arrivalOffset);
  while (arrivalOffsets_.size() > settings_.offsetWindow) arrivalOffsets_.pop_front();
  // Differences up to a second are left for Show to work off gradually.
  const double target = TargetOffset();
  // The first state, or a clock that jumped (the owner paused, a new connection): follow.
  if (!clockSet_ || std::abs(target - clockOffset_) > 1.0) {
    clockOffset_ = target;
    clockSet_ = true;
  }
}

std::optional<VehicleNetworkSync::Pose> VehicleNetworkSync::Sample(double time,
                                                                   bool* extrapolating) const {
  if (extrapolating) *extrapolating = false;
  if (buffer_.empty()) return std::nullopt;
  const VehicleMotionState& first = buffer_.front();
  // Before the oldest state there is nothing to interpolate from, so the car waits at that pose.
  if (time <= first.time) return Pose{first.position, first.rotation};
  const auto next =
      std::upper_bound(buffer_.begin(), buffer_.end(), time,
                       [](double t, const VehicleMotionState& s) { return t < s.time; });
  if (next != buffer_.end()) {
    const VehicleMotionState& a = *(next - 1);
    const VehicleMotionState& b = *next;
    const auto span = static_cast<float>(b.time - a.time);
    // Divided as doubles, then narrowed, so large clock values lose no precision. For states at
    // 2.00 and 2.08, time 2.02 gives s = 0.25.
    const auto s = static_cast<float>((time - a.time) / (b.time - a.time));
    // Over a long gap the velocities say little about the path between: go straight.
    const glm::vec3 position =
        span > 0.5f ? glm::mix(a.position, b.position, s) : Hermite(a, b, s, span);
    return Pose{position, glm::slerp(a.rotation, b.rotation, s)};
  }
  const VehicleMotionState& last = buffer_.back();
  // With the default limit of 0.25 s, a moment 0.1 s past the last state moves on 0.1 s, while 0.6
  // s past it holds the pose reached at 0.25 s.
  const auto ahead =
      static_cast<float>(std::min<double>(time - last.time, settings_.maxExtrapolation));
  if (extrapolating) *extrapolating = true;
  return Pose{last.position + last.velocity * ahead,
              Spin(last.rotation, last.angularVelocity, ahead)};
}

VehicleNetworkSync::Pose VehicleNetworkSync::Shown(const Pose& raw) const {
  return {raw.position + positionCorrection_, glm::normalize(rotationCorrection_ * raw.rotation)};
}

void VehicleNetworkSync::Show(float dt) {
  TakeRemoteBody();
  if (buffer_.empty() || !clockSet_) return;
  // The playback clock drifts towards the quickest arrivals without jumping.
  const double target = TargetOffset();
  // At a rate of 0.1 and a 0.02 s step the offset moves by at most 2 ms, too little to see.
  const double step = settings_.clockSlewRate * dt;
  clockOffset_ += std::clamp(target - clockOffset_, -step, step);
  // Exponential decay does not depend on the step length; with 0.02 s steps and a 0.1 s constant
  // about 82% remains after each.
  const float keep = std::exp(-dt / settings_.correctionTime);
  positionCorrection_ *= keep;
  rotationCorrection_ = glm::slerp(glm::quat(1.f, 0.f, 0.f, 0.f), rotationCorrection_, keep);

  const double time = RenderTime();
  // The buffer was found non-empty above, so Sample does return a pose here.
  const std::optional<Pose> raw = Sample(time, &extrapolating_);
  const Pose pose = Shown(*raw);
  if (body_ != nullptr) {
    body_->MovePosition(pose.position);
    body_->MoveRotation(pose.rotation);
  } else {
    GetTransform().SetPosition(pose.position);
    GetTransform().SetRotation(pose.rotation);
  }
  // Keep one state before the shown moment; older ones are of no more use.
  while (buffer_.size() >= 2 && buffer_[1].time <= time) buffer_.pop_front();
}

}  // namespace gh
