/*
 * Encodes each message into a reused buffer and passes it to the host, once even for many
 * recipients. The counter rises by one per recipient, not per encoding.
 */
#include "server/Outbox.h"

#include "platform/net/Codec.h"

namespace gh::server {

void Outbox::Send(const ClientSession& to, const net::Message& message) {
  scratch_.clear();
  net::Codec::EncodeInto(message, scratch_);
  host_.Send(to.id, net::kReliableChannel, scratch_, true);
  ++messagesSent_;
}

// Nothing is encoded when the exception was the only recipient.
void Outbox::SendToAll(std::span<ClientSession* const> to, const net::Message& message,
                       const ClientSession* except) {
  targets_.clear();
  for (const ClientSession* s : to) {
    if (s != except) targets_.push_back(s->id);
  }
  if (targets_.empty()) return;
  scratch_.clear();
  net::Codec::EncodeInto(message, scratch_);
  host_.SendShared(targets_, net::kReliableChannel, scratch_, true);
  messagesSent_ += targets_.size();
}

// The final false asks the host for unreliable delivery.
void Outbox::SendStates(std::span<const ClientId> to, const net::StateBatch& batch) {
  if (to.empty()) return;
  scratch_.clear();
  net::Codec::EncodeInto(batch, scratch_);
  host_.SendShared(to, net::kStateChannel, scratch_, false);
  messagesSent_ += to.size();
}

}  // namespace gh::server
