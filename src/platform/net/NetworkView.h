// The network identity of a networked object: its view number, its owner (actor number,
// nickname and properties, read live from the room), whether this client owns it, and the
// data it was created with. Carries the object's states and events to and from the service.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetworkTypes.h"

namespace gh {

class NetworkView final : public Component {
  GH_COMPONENT(NetworkView)
 public:
  // Sends one state of this object instead of the service (a simulated link in tests).
  using StateSink = std::function<bool(std::int32_t viewId, std::span<const std::uint8_t>)>;

  NetworkView() = default;
  static void Reflect(TypeBuilder<NetworkView>& t);

  // --- identity
  // The view number (actor * 1000 + n for networked objects; 0 for a plain scene object).
  std::int32_t ViewID() const { return record_.viewId; }
  // A scene object may be given a number by hand (it is then mine and not networked).
  void SetViewID(std::int32_t viewId) { record_.viewId = viewId; }
  // Set by the networking service when it spawns the object (or hands back one's own).
  void SetRecord(const NetworkObjectRecord& record);
  const NetworkObjectRecord& Record() const { return record_; }
  // Created through the networking service (false for a view placed by hand).
  bool IsNetworked() const { return networked_; }
  // This client owns the object: created it, or the object is not networked at all.
  bool IsMine() const { return !networked_ || record_.isMine; }
  std::int32_t OwnerActorNumber() const { return record_.ownerActor; }
  // The owner as the current room knows it (nickname and properties up to date); null
  // when the object is not networked or its owner is not in the room.
  const Player* Owner() const;
  const std::string& TemplateName() const { return record_.templateName; }
  std::uint8_t Group() const { return record_.group; }
  std::span<const net::Value> InstantiationData() const { return record_.instantiationData; }

  // --- outgoing (only for own, networked, enabled views; false otherwise)
  // Queues this frame's state (newest wins); the service sends it at the end of the frame.
  bool SendState(std::span<const std::uint8_t> payload);
  bool RaiseEvent(std::uint8_t code, std::vector<net::Value> data,
                  net::ReceiverGroup receivers = net::ReceiverGroup::Others);
  void SetStateSink(StateSink sink) { sink_ = std::move(sink); }

  // --- incoming (raised only while the view is active and enabled)
  Event<const NetworkState&> stateReceived;
  Event<const NetworkEvent&> eventReceived;
  // Called by the service (or a test link) with a state of this object from its owner.
  void ReceiveState(const NetworkState& state);
  void ReceiveEvent(const NetworkEvent& event);

  void OnDestroy() override;

 private:
  NetworkObjectRecord record_;
  bool networked_ = false;
  StateSink sink_;
};

}  // namespace gh
