/*
 * Keeps rooms by name and tells the clients in the lobby how the list changes. A client that joins
 * gets the whole list at once; after that, changes pile up in changed_ under the room's name until
 * Tick sends them. Tick first removes expired rooms, so their removal goes out in the same push.
 * The lobby holds plain session pointers, so LeaveLobby must run before a session is destroyed.
 */
#include "server/Region.h"

#include <algorithm>

namespace gh::server {

void Region::JoinLobby(ClientSession& session, Outbox& out) {
  // Joining again adds no second pointer, but the full list is sent once more.
  if (!session.inLobby) {
    lobby_.push_back(&session);
    session.inLobby = true;
  }
  out.Send(session, net::JoinedLobby{});
  std::vector<net::RoomListEntry> entries;
  for (const auto& [name, room] : rooms_) {
    if (room->GameVersion() != session.gameVersion) continue;
    net::RoomListEntry e = room->ListEntry();
    if (e.playerCount > 0) entries.push_back(std::move(e));
  }
  const std::vector<ClientSession*> one = {&session};
  SendList(one, std::move(entries), out);
}

void Region::LeaveLobby(ClientSession& session) {
  std::erase(lobby_, &session);
  session.inLobby = false;
}

Room* Region::Find(std::string_view name) {
  const auto it = rooms_.find(name);
  return it == rooms_.end() ? nullptr : it->second.get();
}

// The caller must have checked Find first: an existing room of this name would be replaced and
// destroyed while its members still point to it.
Room& Region::Create(std::string name, std::string gameVersion, net::RoomOptions options,
                     Clock::time_point now) {
  auto room = std::make_unique<Room>(name, std::move(gameVersion), std::move(options), now);
  Room& ref = *room;
  rooms_[std::move(name)] = std::move(room);
  return ref;
}

std::size_t Region::RoomsCreatedBy(std::uint64_t connection) const {
  return static_cast<std::size_t>(std::count_if(rooms_.begin(), rooms_.end(), [&](const auto& r) {
    return r.second->Creator() == connection;
  }));
}

Room* Region::FindRandom(const ClientSession& session, const net::JoinRandomRoom& request) {
  for (auto& [name, room] : rooms_) {
    if (room->MatchesRandom(request, session.gameVersion)) return room.get();
  }
  return nullptr;
}

void Region::MarkChanged(const Room& room) {
  // The version and player limit are copied because the room may be gone by the push. Marking a
  // room five times in a tick still sends one entry.
  changed_[room.Name()] = {room.GameVersion(), room.Options().maxPlayers};
}

void Region::RemoveIfDone(Room& room, Clock::time_point now) {
  if (!room.IsEmpty()) return;
  if (room.Options().emptyRoomTtlMs > 0 &&
      now - room.EmptySince() < std::chrono::milliseconds(room.Options().emptyRoomTtlMs)) {
    return;
  }
  MarkChanged(room);
  const std::string name = room.Name();  // the key must outlive the room it names
  rooms_.erase(name);
}

void Region::Tick(Clock::time_point now, Outbox& out) {
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    Room& room = *it->second;
    ++it;  // RemoveIfDone may erase the room
    if (room.IsEmpty()) RemoveIfDone(room, now);
  }
  PushChanges(out);
}

void Region::PushChanges(Outbox& out) {
  if (changed_.empty()) return;
  // With nobody listening the changes can go, since JoinLobby sends a full list to whoever comes
  // next.
  if (lobby_.empty()) {
    changed_.clear();
    return;
  }
  // Lobby members see only rooms of their own game version.
  std::map<std::string, std::vector<ClientSession*>> byVersion;
  for (ClientSession* s : lobby_) byVersion[s->gameVersion].push_back(s);
  for (const auto& [version, members] : byVersion) {
    std::vector<net::RoomListEntry> entries;
    for (const auto& [name, info] : changed_) {
      if (info.first != version) continue;
      if (const Room* room = Find(name); room != nullptr && room->GameVersion() == version) {
        entries.push_back(room->ListEntry());
      } else {
        entries.push_back({name, 0, info.second, false, {}});
      }
    }
    if (!entries.empty()) SendList(members, std::move(entries), out);
  }
  changed_.clear();
}

void Region::SendList(const std::vector<ClientSession*>& to,
                      std::vector<net::RoomListEntry> entries, Outbox& out) {
  // Long lists go out in several messages; an empty list is still sent once.
  std::size_t start = 0;
  // If the limit were 100, 250 entries would go out as 100, 100 and 50.
  do {
    const std::size_t end = std::min(entries.size(), start + net::Limits::kMaxRoomListEntries);
    net::RoomList list;
    list.rooms.assign(std::make_move_iterator(entries.begin() + static_cast<long>(start)),
                      std::make_move_iterator(entries.begin() + static_cast<long>(end)));
    out.SendToAll(to, list);
    start = end;
  } while (start < entries.size());
}

}  // namespace gh::server
