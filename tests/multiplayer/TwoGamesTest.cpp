// Two real game processes under the driver meet in a room: the first starts its embedded
// server (no --server), the second joins it with --server 127.0.0.1:PORT. Lobbies are per
// region: the second game sees the room only once its stored region is the first's.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/DrivenGame.h"
#include "support/DriverProcess.h"
#include "support/Pump.h"

namespace gh::test {
namespace {

using json = nlohmann::json;

// Takes `fields` by value, so adding `cmd` leaves the caller's object alone. Requests that take
// time answer at once with `started`; the outcome is then read with a separate `wait` action,
// whose reply carries `reached` and the state at that point.
json Net(DrivenGame& game, json fields) {
  fields["cmd"] = "net";
  return game.Send(fields);
}

// Keeps the order of the reply, so the comparisons below check the order of the players as well as
// their names. The reply must hold `players`, because indexing a const json does not add a missing
// key.
std::vector<std::string> Nicknames(const json& state) {
  std::vector<std::string> names;
  for (const json& p : state["players"]) names.push_back(p["nickname"].get<std::string>());
  return names;
}

TEST(TwoGames, MeetInARoomThroughTheFirstGamesEmbeddedServer) {
  DrivenGame host({"--data-dir", FreshDataDir("host")});
  ASSERT_TRUE(host.Running());
  const json first = Net(host, {{"action", "state"}});
  ASSERT_TRUE(first.value("ok", false)) << first.dump() << host.Log();
  ASSERT_TRUE(first["embeddedServerPort"].is_number()) << first.dump();
  // The assertion above has to come first: `get<int>` throws on a null, and null is what a game
  // without an embedded server reports here.
  const int port = first["embeddedServerPort"].get<int>();
  EXPECT_EQ(first["state"], "Disconnected");
  EXPECT_EQ(first["storedRegion"], "eu");
  EXPECT_TRUE(
      host.Send({{"cmd", "get"}, {"component", "NetworkSessionManager"}, {"field", "State"}})
          .value("ok", false));

  // `started` says no more than that the connection attempt began. The wait that follows is what
  // proves it succeeded, and it must finish before a room can be created.
  ASSERT_TRUE(Net(host, {{"action", "connect"}, {"nickname", "Alice"}})["started"].get<bool>());
  const json connected = Net(host, {{"action", "wait"}, {"until", "connected"}, {"timeout", 10}});
  ASSERT_TRUE(connected["reached"].get<bool>()) << connected.dump() << host.Log();
  EXPECT_EQ(connected["region"], "eu");
  ASSERT_TRUE(Net(host, {{"action", "create"}, {"room", "Two Processes"}})["started"].get<bool>());
  const json created = Net(host, {{"action", "wait"}, {"until", "room"}, {"timeout", 10}});
  ASSERT_TRUE(created["reached"].get<bool>()) << created.dump();
  EXPECT_EQ(created["room"], "Two Processes");

  const std::string server = "127.0.0.1:" + std::to_string(port);
  // The guest gets its own data directory because the test rewrites its stored region; sharing one
  // would mix that preference with the host's.
  const std::string guestDir = FreshDataDir("guest");
  DrivenGame guest({"--data-dir", guestDir, "--server", server});
  ASSERT_TRUE(guest.Running());
  const json guestFirst = Net(guest, {{"action", "state"}});
  EXPECT_EQ(guestFirst["server"], server);
  // A game given `--server` reports no port of its own, which shows that both processes depend on
  // the host's server.
  EXPECT_TRUE(guestFirst["embeddedServerPort"].is_null());

  // Stored in another region, the guest's lobby does not list the room.
  ASSERT_TRUE(guest
                  .Send({{"cmd", "prefs.set"},
                         {"store", "plain"},
                         {"key", "USER_SELECTED_REGION"},
                         {"type", "string"},
                         {"value", "asia"}})
                  .value("ok", false));
  ASSERT_TRUE(Net(guest, {{"action", "connect"}, {"nickname", "Bob"}})["started"].get<bool>());
  ASSERT_TRUE(Net(guest, {{"action", "wait"}, {"until", "connected"}, {"timeout", 10}})["reached"]
                  .get<bool>());
  // The lobby must be reached before the room's absence means anything; otherwise an empty list
  // could simply be one that has not arrived yet.
  ASSERT_TRUE(Net(guest, {{"action", "lobby"}})["started"].get<bool>());
  const json asia = Net(guest, {{"action", "wait"}, {"until", "lobby"}, {"timeout", 10}});
  ASSERT_TRUE(asia["reached"].get<bool>());
  EXPECT_EQ(asia["region"], "asia");
  // This wait is meant to run out, so it gets half a second instead of the ten allowed to waits
  // that should succeed.
  EXPECT_FALSE(Net(guest, {{"action", "wait"},
                           {"until", "listed"},
                           {"room", "Two Processes"},
                           {"timeout", 0.5}})["reached"]
                   .get<bool>());

  // In Europe it does.
  Net(guest, {{"action", "disconnect"}});
  // No nickname is passed this time, yet the player list further down still expects "Bob": the
  // name from the first connection carries over.
  ASSERT_TRUE(Net(guest, {{"action", "connect"}, {"region", "eu"}})["started"].get<bool>());
  ASSERT_TRUE(Net(guest, {{"action", "wait"}, {"until", "connected"}, {"timeout", 10}})["reached"]
                  .get<bool>());
  ASSERT_TRUE(Net(guest, {{"action", "lobby"}})["started"].get<bool>());
  const json listed = Net(
      guest, {{"action", "wait"}, {"until", "listed"}, {"room", "Two Processes"}, {"timeout", 10}});
  ASSERT_TRUE(listed["reached"].get<bool>()) << listed.dump() << guest.Log();
  // Stops the test on any other size, since the next lines index the first entry.
  ASSERT_EQ(listed["rooms"].size(), 1u);
  EXPECT_EQ(listed["rooms"][0]["players"], 1);
  EXPECT_EQ(listed["rooms"][0]["maxPlayers"], 10);

  ASSERT_TRUE(Net(guest, {{"action", "join"}, {"room", "Two Processes"}})["started"].get<bool>());
  // Asking for two players makes the wait cover the player list too, not just the guest's own
  // entry into the room.
  const json joined =
      Net(guest, {{"action", "wait"}, {"until", "room"}, {"players", 2}, {"timeout", 10}});
  ASSERT_TRUE(joined["reached"].get<bool>()) << joined.dump();
  EXPECT_EQ(Nicknames(joined), (std::vector<std::string>{"Alice", "Bob"}));
  EXPECT_EQ(joined["actor"], 2);

  // The host is a separate process and learns of the join in its own time, so the guest's success
  // is not enough and the host waits for itself.
  const json seen =
      Net(host, {{"action", "wait"}, {"until", "room"}, {"players", 2}, {"timeout", 10}});
  ASSERT_TRUE(seen["reached"].get<bool>()) << seen.dump();
  EXPECT_EQ(Nicknames(seen), (std::vector<std::string>{"Alice", "Bob"}));

  // The guest leaves: the host hears it.
  ASSERT_TRUE(Net(guest, {{"action", "leave"}})["started"].get<bool>());
  // After leaving the room the guest is back at `connected`, still on the server but in no room.
  ASSERT_TRUE(Net(guest, {{"action", "wait"}, {"until", "connected"}, {"timeout", 10}})["reached"]
                  .get<bool>());
  json after;
  // Each round runs one host frame and then reads its state again, for up to ten seconds. Testing
  // the condition while `after` is still null would be harmless: a null json has size 0, not 1.
  PumpUntil(
      [&] {
        host.Send({{"cmd", "frames"}, {"count", 1}});
        after = Net(host, {{"action", "state"}});
      },
      [&] { return after["players"].size() == 1; }, std::chrono::seconds(10));
  EXPECT_EQ(Nicknames(after), (std::vector<std::string>{"Alice"}));

  // The guest quits first, while the server inside the host is still up. Both must end with exit
  // code 0.
  EXPECT_EQ(guest.Quit(), 0);
  EXPECT_EQ(host.Quit(), 0);
}

}  // namespace
}  // namespace gh::test
