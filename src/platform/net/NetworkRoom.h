// The client's copy of the room it is in: name, limits, custom properties, and the players
// by actor number. Kept up to date by the networking service as server messages arrive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/NetworkTypes.h"

namespace gh {

class NetworkRoom {
 public:
  NetworkRoom() = default;
  NetworkRoom(const net::JoinedRoom& joined);

  const std::string& Name() const { return name_; }
  int MaxPlayers() const { return options_.maxPlayers; }
  bool IsOpen() const { return options_.isOpen; }
  bool IsVisible() const { return options_.isVisible; }
  const net::PropertyTable& CustomProperties() const { return options_.customProperties; }
  const std::vector<std::string>& LobbyProperties() const { return options_.lobbyProperties; }
  std::int32_t LocalActor() const { return localActor_; }
  std::int32_t MasterActor() const { return masterActor_; }
  int PlayerCount() const { return static_cast<int>(players_.size()); }

  // Players in actor order.
  std::vector<const Player*> Players() const;
  const Player* FindPlayer(std::int32_t actor) const;
  Player* FindPlayer(std::int32_t actor);

  // --- updates from the server ---
  Player& AddPlayer(const net::PlayerRecord& record);
  void RemovePlayer(std::int32_t actor);
  void MergeProperties(const net::PropertyTable& changes) {
    options_.customProperties.Merge(changes);
  }
  void SetMaster(std::int32_t actor) { masterActor_ = actor; }

 private:
  std::string name_;
  net::RoomOptions options_;
  std::int32_t localActor_ = 0;
  std::int32_t masterActor_ = 0;
  std::map<std::int32_t, Player> players_;
};

}  // namespace gh
