/*
 * Holds the joined room, built from the server's join message and then changed in place by the
 * service. Players sit in a map by actor number, so a pointer from FindPlayer or Players lasts
 * until that player is removed or the room object goes.
 */
#include "platform/net/NetworkRoom.h"

namespace gh {

NetworkRoom::NetworkRoom(const net::JoinedRoom& joined)
    : name_(joined.name),
      options_(joined.options),
      localActor_(joined.localActor),
      masterActor_(joined.masterActor) {
  for (const net::PlayerRecord& p : joined.players) AddPlayer(p);
}

std::vector<const Player*> NetworkRoom::Players() const {
  std::vector<const Player*> out;
  out.reserve(players_.size());
  for (const auto& [actor, player] : players_) out.push_back(&player);
  return out;
}

const Player* NetworkRoom::FindPlayer(std::int32_t actor) const {
  const auto it = players_.find(actor);
  return it == players_.end() ? nullptr : &it->second;
}

Player* NetworkRoom::FindPlayer(std::int32_t actor) {
  const auto it = players_.find(actor);
  return it == players_.end() ? nullptr : &it->second;
}

Player& NetworkRoom::AddPlayer(const net::PlayerRecord& record) {
  // An actor already listed is overwritten in place, not added twice.
  Player& p = players_[record.actorNumber];
  p.actorNumber = record.actorNumber;
  p.nickname = record.nickname;
  p.customProperties = record.properties;
  p.isLocal = record.actorNumber == localActor_;
  return p;
}

void NetworkRoom::RemovePlayer(std::int32_t actor) {
  players_.erase(actor);
}

}  // namespace gh
