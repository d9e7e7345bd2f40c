// Two real game processes meet through the room browser as players do: each makes its
// profile, opens the ONLINE card, the host creates a room on a map, the guest taps it in
// its list, and each then sees the other's car wearing the other's paint under a name tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "support/DrivenGame.h"
#include "support/DriverProcess.h"

namespace gh::test {
namespace {

using json = nlohmann::json;

// ASSERT_TRUE returns only from this helper, so a refused command is recorded as a failure but the
// calling test carries on with its next line. A reply with no "ok" entry counts as refused.
void Ok(DrivenGame& game, const json& command) {
  const json reply = game.Send(command);
  ASSERT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump() << game.Log();
}

// Relies on a fresh data directory, where the game starts by asking for age and name. The order is
// fixed by the pages: NameField is typed into only after NextBtn has accepted the age. Each typed
// text gets 0.1 s of game time before its button is clicked.
void MakeProfile(DrivenGame& game, const std::string& name) {
  Ok(game, {{"cmd", "type"}, {"path", "AgeField"}, {"text", "19"}});
  Ok(game, {{"cmd", "step"}, {"seconds", 0.1}});
  Ok(game, {{"cmd", "click"}, {"path", "NextBtn"}});
  Ok(game, {{"cmd", "type"}, {"path", "NameField"}, {"text", name}});
  Ok(game, {{"cmd", "step"}, {"seconds", 0.1}});
  Ok(game, {{"cmd", "click"}, {"path", "NextBtn2"}});
  Ok(game, {{"cmd", "step"}, {"seconds", 0.3}});
}

// Call it after MakeProfile. Each click is followed by 0.6 s of game time, so the next path is
// looked up only once the screen has had time to change.
void OpenRoomBrowser(DrivenGame& game) {
  Ok(game, {{"cmd", "click"}, {"path", "NextButton"}});
  Ok(game, {{"cmd", "step"}, {"seconds", 0.6}});
  Ok(game, {{"cmd", "click"}, {"path", "OnlineCard"}});
  Ok(game, {{"cmd", "step"}, {"seconds", 0.6}});
}

// Callers that poll can live with a null value: it equals no string and has size 0, so their
// condition just stays false for another pass. Callers that convert it, as with
// get<std::string>(), would throw on null.
json Get(DrivenGame& game, const char* component, const char* field) {
  return game.Send({{"cmd", "get"}, {"component", component}, {"field", field}})["value"];
}

// Runs both games a frame at a time, in real time (the server runs on the wall clock),
// until `done` holds; false after 15 s.
template <typename Done>
bool PumpBoth(DrivenGame& a, DrivenGame& b, Done done) {
  // The steady clock keeps the limit at 15 s even if the system time is changed during the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    // Both games advance before `done` is asked, so it sees the two at the same frame count. It is
    // asked once per pass, so anything it sends to a game is sent again on each pass until it
    // returns true; two tests below use that to retry a click.
    a.Send({{"cmd", "frames"}, {"count", 1}});
    b.Send({{"cmd", "frames"}, {"count", 1}});
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Returns a copy of the first match, or a null json when there is none. With three cars in the
// room and `mine` false, it would give only the first of the two remote ones.
json CarOf(const json& cars, bool mine) {
  for (const json& car : cars)
    if (car["isMine"].get<bool>() == mine) return car;
  return nullptr;
}

TEST(RoomBrowserGames, TwoPlayersMeetAndSeeEachOthersPaintAndNames) {
  // Started without --server, the host runs an embedded server of its own. The guest can be
  // launched only after the host has reported that server's port, because the address goes on its
  // command line.
  DrivenGame host({"--data-dir", FreshDataDir("browser-host"), "--seed", "1"});
  ASSERT_TRUE(host.Running());
  const int port =
      host.Send({{"cmd", "net"}, {"action", "state"}})["embeddedServerPort"].get<int>();
  DrivenGame guest({"--data-dir", FreshDataDir("browser-guest"), "--seed", "7", "--server",
                    "127.0.0.1:" + std::to_string(port)});
  ASSERT_TRUE(guest.Running());
  MakeProfile(host, "Alice");
  MakeProfile(guest, "Bob");

  // The guest paints its car: stored paint is loaded when the garage shows the car again.
  const std::string guestCar = Get(guest, "CarManager", "THECAR").get<std::string>();
  // The car's name is the suffix of each key, so the paint belongs to this one car. The values 9,
  // 5 and 2 are the ones looked for on the host's side at the end of the test.
  for (const auto& [key, value] : {std::pair{"CarBody_1", 9}, {"Smoke_Color", 5}, {"Spoiler", 2}})
    Ok(guest, {{"cmd", "prefs.set"},
               {"store", "plain"},
               {"key", key + guestCar},
               {"type", "int"},
               {"value", value}});
  // Next and then Previous ends on the car it started from. That matters twice: the paint was
  // stored under that car's name, and the host is later expected to show the same car.
  Ok(guest, {{"cmd", "click"}, {"path", "NextCarButton"}});
  Ok(guest, {{"cmd", "step"}, {"seconds", 0.2}});
  Ok(guest, {{"cmd", "click"}, {"path", "PreviousCarButton"}});
  Ok(guest, {{"cmd", "step"}, {"seconds", 0.2}});

  OpenRoomBrowser(host);
  OpenRoomBrowser(guest);
  ASSERT_TRUE(PumpBoth(host, guest, [&] {
    return Get(host, "NetworkSessionManager", "State") == "InLobby" &&
           Get(guest, "NetworkSessionManager", "State") == "InLobby";
  })) << host.Log();
  // Nothing was typed into this field: the browser fills it from the profile.
  EXPECT_EQ(host.Send({{"cmd", "text"}, {"path", "NameIF"}})["text"], "Alice");

  // A name too short for a room: the alert, and no request.
  Ok(guest, {{"cmd", "type"}, {"path", "NameIF"}, {"text", "Bo"}});
  // Map4 is index 4 in the map table, hence the name "De_dust Day" in the guest's row and the
  // scene de_dust_day on both sides.
  Ok(host, {{"cmd", "click"}, {"path", "Map4"}});
  Ok(host, {{"cmd", "type"}, {"path", "roomNameInput"}, {"text", "Sunday Drive"}});
  Ok(host, {{"cmd", "click"}, {"path", "createRoom"}});
  // The two halves arrive independently: the row reaches the guest through the server, while the
  // host loads its map. Waiting for one alone would leave the other to chance.
  ASSERT_TRUE(PumpBoth(host, guest, [&] {
    return Get(guest, "RoomsManager", "rows").size() == 1 &&
           host.Send({{"cmd", "scene"}})["name"] == "de_dust_day";
  })) << guest.Log();
  const json row = Get(guest, "RoomsManager", "rows")[0];
  EXPECT_EQ(row["roomName"], "Sunday Drive");
  EXPECT_EQ(row["mapName"], "De_dust Day");
  EXPECT_EQ(row["playerCount"], 1);
  EXPECT_EQ(row["maxPlayers"], 10);

  // "Bo" is two letters, one below the shortest name accepted, so this tap must end in the alert
  // with no join pending. "Bob", typed further down, is exactly the shortest.
  Ok(guest, {{"cmd", "click"}, {"path", "RoomRow"}});
  const json alert = guest.Send({{"cmd", "alert"}});
  EXPECT_TRUE(alert["showing"].get<bool>());
  EXPECT_EQ(alert["title"], "Error");
  EXPECT_EQ(alert["message"], "Your name should be more then 3 and less then 15 letters.");
  EXPECT_EQ(Get(guest, "RoomsManager", "isJoiningRoom"), false);
  Ok(guest, {{"cmd", "click"}, {"path", "AlertDialog/OkButton"}});

  Ok(guest, {{"cmd", "type"}, {"path", "NameIF"}, {"text", "Bob"}});
  Ok(guest, {{"cmd", "click"}, {"path", "RoomRow"}});
  // Both cars on both sides, each remote one in its owner's looks within a second or so.
  json hostCars, guestCars;
  // The lists are declared outside the lambda so that the checks below read the very snapshot that
  // met the condition, and a timeout prints the last one seen.
  ASSERT_TRUE(PumpBoth(
      host, guest,
      [&] {
        hostCars = Get(host, "RoomPlayersManager", "cars");
        guestCars = Get(guest, "RoomPlayersManager", "cars");
        // This guard has to come first. With a car missing, CarOf gives null, and two null
        // appearances would compare equal and end the wait too early.
        if (hostCars.size() != 2 || guestCars.size() != 2) return false;
        // Compares across the processes: the remote car on one side against the owner's own car on
        // the other. Two cars in each list are not enough, since a car can be present before its
        // looks have arrived.
        return CarOf(hostCars, false)["appearance"] == CarOf(guestCars, true)["appearance"] &&
               CarOf(guestCars, false)["appearance"] == CarOf(hostCars, true)["appearance"];
      }))
      << hostCars.dump() << "\n"
      << guestCars.dump() << guest.Log();
  EXPECT_EQ(guest.Send({{"cmd", "scene"}})["name"], "de_dust_day");

  const json bobOnHost = CarOf(hostCars, false), aliceOnGuest = CarOf(guestCars, false);
  EXPECT_EQ(bobOnHost["owner"], "Bob");
  EXPECT_EQ(bobOnHost["car"], guestCar);
  // These are the numbers stored in the guest's preferences before it went online, so they have
  // passed through its garage, the server and the host's copy of the car.
  EXPECT_EQ(bobOnHost["appearance"]["carBody1Color"], 9);
  EXPECT_EQ(bobOnHost["appearance"]["smokeColor"], 5);
  EXPECT_EQ(bobOnHost["appearance"]["spoiler"], 2);
  EXPECT_EQ(bobOnHost["wheels"], CarOf(guestCars, true)["wheels"]);
  EXPECT_TRUE(bobOnHost["tagShown"].get<bool>());
  EXPECT_EQ(bobOnHost["tagName"], "Bob");
  EXPECT_TRUE(aliceOnGuest["tagShown"].get<bool>());
  EXPECT_EQ(aliceOnGuest["tagName"], "Alice");
  // One's own car carries no tag.
  EXPECT_FALSE(CarOf(hostCars, true)["tagShown"].get<bool>());

  // The guest leaves first because the host's process holds the server; the other way round, the
  // guest would lose its connection before quitting.
  EXPECT_EQ(guest.Quit(), 0);
  EXPECT_EQ(host.Quit(), 0);
}

TEST(RoomBrowserGames, ThreePlayersEachSeeTheOtherTwoUnderTheirNames) {
  DrivenGame host({"--data-dir", FreshDataDir("three-host"), "--seed", "3"});
  const int port =
      host.Send({{"cmd", "net"}, {"action", "state"}})["embeddedServerPort"].get<int>();
  const std::string server = "127.0.0.1:" + std::to_string(port);
  DrivenGame second({"--data-dir", FreshDataDir("three-b"), "--seed", "4", "--server", server});
  DrivenGame third({"--data-dir", FreshDataDir("three-c"), "--seed", "5", "--server", server});
  // Both arrays share one index: games[i] plays under names[i], and cars[i] below is the list that
  // game reports.
  DrivenGame* games[] = {&host, &second, &third};
  const char* names[] = {"Alice", "Bob", "Carol"};
  for (int i = 0; i < 3; ++i) {
    MakeProfile(*games[i], names[i]);
    OpenRoomBrowser(*games[i]);
  }
  // PumpBoth drives two games, so the third gets its frame inside the condition, after the other
  // two and before `done` looks at any of them.
  const auto pumpAll = [&](auto done) {
    return PumpBoth(host, second, [&] {
      third.Send({{"cmd", "frames"}, {"count", 1}});
      return done();
    });
  };
  Ok(host, {{"cmd", "click"}, {"path", "Map2"}});
  Ok(host, {{"cmd", "type"}, {"path", "roomNameInput"}, {"text", "Three Of Us"}});
  // There is no separate wait for the lobby. The click is repeated on each pass in which the
  // host's state reads InLobby and stops once it reads otherwise; it uses Send rather than Ok, so
  // an early click that is refused does not fail the test.
  ASSERT_TRUE(pumpAll([&] {
    if (Get(host, "NetworkSessionManager", "State") == "InLobby")
      host.Send({{"cmd", "click"}, {"path", "createRoom"}});
    return Get(second, "RoomsManager", "rows").size() == 1 &&
           Get(third, "RoomsManager", "rows").size() == 1;
  }));
  EXPECT_EQ(Get(third, "RoomsManager", "rows")[0]["mapName"], "Mountains");
  Ok(second, {{"cmd", "click"}, {"path", "RoomRow"}});
  Ok(third, {{"cmd", "click"}, {"path", "RoomRow"}});
  json cars[3];
  ASSERT_TRUE(pumpAll([&] {
    for (int i = 0; i < 3; ++i) {
      cars[i] = Get(*games[i], "RoomPlayersManager", "cars");
      if (cars[i].size() != 3) return false;
      // A remote car may be listed before its tag has the owner's name, so the wait goes on until
      // tag and owner agree on each remote car in all three games.
      for (const json& car : cars[i])
        if (!car["isMine"].get<bool>() && car["tagName"] != car["owner"]) return false;
    }
    return true;
  })) << cars[0].dump()
      << cars[1].dump() << cars[2].dump();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(games[i]->Send({{"cmd", "scene"}})["name"], "Day_Greenlands");
    std::vector<std::string> seen;
    for (const json& car : cars[i])
      if (!car["isMine"].get<bool>() && car["tagShown"].get<bool>())
        seen.push_back(car["tagName"].get<std::string>());
    // The order of the cars is not part of the check, so the seen names are sorted. `others` needs
    // no sort because `names` is already alphabetical: for i = 1 it is Alice, Carol.
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> others;
    for (int j = 0; j < 3; ++j)
      if (j != i) others.push_back(names[j]);
    EXPECT_EQ(seen, others) << names[i];
  }
  for (DrivenGame* g : {&third, &second, &host}) EXPECT_EQ(g->Quit(), 0);
}

TEST(RoomBrowserGames, ALostConnectionTakesThePlayerBackToTheLobbyWithTheProfileKept) {
  // Held by pointer so that the host can be destroyed in mid-test while the guest lives on. The
  // vector is spelled out because make_unique cannot forward a bare braced list.
  auto host = std::make_unique<DrivenGame>(
      std::vector<std::string>{"--data-dir", FreshDataDir("lost-host"), "--seed", "1"});
  const int port =
      host->Send({{"cmd", "net"}, {"action", "state"}})["embeddedServerPort"].get<int>();
  DrivenGame guest({"--data-dir", FreshDataDir("lost-guest"), "--seed", "7", "--server",
                    "127.0.0.1:" + std::to_string(port)});
  MakeProfile(*host, "Alice");
  MakeProfile(guest, "Bob");
  // Read before going online, to be compared once the guest is back in the lobby.
  const json money = Get(guest, "LobbyManager", "MainMoney");
  OpenRoomBrowser(*host);
  OpenRoomBrowser(guest);
  Ok(*host, {{"cmd", "type"}, {"path", "roomNameInput"}, {"text", "Short Lived"}});
  ASSERT_TRUE(PumpBoth(*host, guest, [&] {
    if (Get(*host, "NetworkSessionManager", "State") == "InLobby")
      host->Send({{"cmd", "click"}, {"path", "createRoom"}});
    return Get(guest, "RoomsManager", "rows").size() == 1;
  }));
  Ok(guest, {{"cmd", "click"}, {"path", "RoomRow"}});
  ASSERT_TRUE(PumpBoth(*host, guest, [&] {
    // No map was clicked, so the room has the default one, whose scene is "Drift Zone". Waiting
    // for both cars makes sure the connection is lost in the middle of play and not during the
    // join.
    return guest.Send({{"cmd", "scene"}})["name"] == "Drift Zone" &&
           Get(guest, "RoomPlayersManager", "cars").size() == 2;
  }));

  // The host, and with it the server, goes away.
  EXPECT_EQ(host->Quit(), 0);
  host.reset();
  bool back = false;
  // PumpBoth is of no use with one game left. Up to 600 frames with 10 ms pauses give the guest at
  // least 6 s of real time to notice the loss and load the lobby.
  for (int i = 0; i < 600 && !back; ++i) {
    guest.Send({{"cmd", "frames"}, {"count", 1}});
    back = guest.Send({{"cmd", "scene"}})["name"] == "Lobby";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(back) << guest.Log();
  Ok(guest, {{"cmd", "step"}, {"seconds", 0.5}});
  EXPECT_EQ(Get(guest, "LobbyManager", "MainMoney"), money);
  EXPECT_FALSE(
      guest.Send({{"cmd", "exists"}, {"path", "StarterSettingPanel"}})["active"].get<bool>());
  EXPECT_EQ(
      guest.Send(
          {{"cmd", "prefs.get"}, {"store", "plain"}, {"key", "Name"}, {"type", "string"}})["value"],
      "Bob");
  EXPECT_EQ(guest.Quit(), 0);
}

}  // namespace
}  // namespace gh::test
