/*
 * Ties a scene object to its network record and passes its traffic both ways. SetRecord marks the
 * view as networked; from then on ownership comes from the record. Outgoing states and events look
 * up the service at each call and return false when there is none, while incoming ones are raised
 * as events on the view. Destroying an own view also destroys the networked object.
 */
#include "platform/net/NetworkView.h"

#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"

namespace gh {

void NetworkView::Reflect(TypeBuilder<NetworkView>& t) {
  t.Getter("viewID", [](const NetworkView* v) { return nlohmann::json(v ? v->ViewID() : 0); })
      .Getter("isMine", [](const NetworkView* v) { return nlohmann::json(v && v->IsMine()); })
      .Getter("ownerActorNumber",
              [](const NetworkView* v) { return nlohmann::json(v ? v->OwnerActorNumber() : 0); });
}

void NetworkView::SetRecord(const NetworkObjectRecord& record) {
  record_ = record;
  networked_ = true;
}

const Player* NetworkView::Owner() const {
  if (!networked_) return nullptr;
  const NetworkService* service = GetEngine().Find<NetworkService>();
  const NetworkRoom* room = service ? service->CurrentRoom() : nullptr;
  return room ? room->FindPlayer(record_.ownerActor) : nullptr;
}

bool NetworkView::SendState(std::span<const std::uint8_t> payload) {
  if (!IsActiveAndEnabled() || !IsMine()) return false;
  // The sink comes before the networked check, so a view placed by hand, which counts as mine, can
  // send through it. RaiseEvent ignores the sink.
  if (sink_) return sink_(record_.viewId, payload);
  if (!networked_) return false;
  NetworkService* service = GetEngine().Find<NetworkService>();
  return service != nullptr && service->SendState(record_.viewId, payload);
}

bool NetworkView::RaiseEvent(std::uint8_t code, std::vector<net::Value> data,
                             net::ReceiverGroup receivers) {
  if (!IsActiveAndEnabled() || !networked_ || !IsMine()) return false;
  NetworkService* service = GetEngine().Find<NetworkService>();
  return service != nullptr && service->RaiseEvent(code, std::move(data), receivers, ViewID());
}

void NetworkView::ReceiveState(const NetworkState& state) {
  // A state that arrives while the view is inactive or disabled is dropped, not kept for later.
  if (IsActiveAndEnabled()) stateReceived.Raise(state);
}

void NetworkView::ReceiveEvent(const NetworkEvent& event) {
  if (IsActiveAndEnabled()) eventReceived.Raise(event);
}

void NetworkView::OnDestroy() {
  // Removing one's own copy removes the object for everyone (the others' copies go too).
  if (!networked_ || !record_.isMine) return;
  if (NetworkService* service = GetEngine().Find<NetworkService>()) {
    // The service may have dropped the record already; Destroy is then skipped.
    if (service->FindObject(record_.viewId) != nullptr) service->Destroy(record_.viewId);
  }
}

}  // namespace gh
