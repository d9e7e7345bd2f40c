// The room browser against a loopback server: the map table, rows from lobby entries and
// their merging, the name rules with the alert, pending requests, and a room of ten.
#include <gtest/gtest.h>

#include "SessionRig.h"
#include "multiplayer/MapTable.h"
#include "multiplayer/RoomsManager.h"
#include "platform/core/RunMode.h"
#include "platform/net/NameRules.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIFactory.h"

namespace gh::test {
namespace {

TEST(MapTable, IndicesPickTheirMapAndAnyOtherPlaysTheClassicCity) {
  struct Case {
    int index;
    const char* name;
    int buildPosition;
  };
  // The index and the build position are separate numberings: index 3 is build position 1. Valid
  // indices are 0 to 5, and those on either side, -1 and 6, already fall back to the first entry.
  const Case cases[] = {{0, "Classic City", 2},  {1, "Night NY", 3},     {2, "Mountains", 4},
                        {3, "Hungaries", 1},     {4, "De_dust Day", 5},  {5, "De_dust Night", 6},
                        {-1, "Classic City", 2}, {6, "Classic City", 2}, {7, "Classic City", 2}};
  for (const Case& c : cases) {
    const MapEntry& map = MapTable::For(c.index);
    EXPECT_EQ(map.displayName, c.name) << c.index;
    EXPECT_EQ(map.buildPosition, c.buildPosition) << c.index;
  }
  // This is the map a room gets when the player picks none; its index, 3, is checked on a created
  // room further down.
  EXPECT_EQ(MapTable::For(MapTable::kDefaultNewRoomMap).displayName, "Hungaries");
}

// A nickname takes 3 to 14 units and a room name 5 to 20, ends included. The cases sit on both
// sides of each limit.
TEST(NameRules, LengthsCountUtf16UnitsAsTyped) {
  struct Case {
    const char* text;
    bool nickname, room;
  };
  // The last two cases tell the ways of counting apart. Three accented letters are six bytes,
  // which would pass as a room name if bytes were counted. The emoji with its letter is two code
  // points but three units, and passes as a nickname only by units. That literal is split in two
  // because a hex escape would otherwise take the "a" as one more digit.
  const Case cases[] = {
      {"ab", false, false},
      {"abc", true, false},
      {"abcdefghijklmn", true, true},    // 14
      {"abcdefghijklmno", false, true},  // 15
      {"Four", true, false},
      {"Five!", true, true},
      {"Twenty characters!!!", false, true},
      {"Twenty-one characters", false, false},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", true, false},  // three accented letters, six bytes
      {"\xf0\x9f\x98\x80"
       "a",
       true, false},  // a surrogate pair and a letter: 3 units
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net::NameRules::NicknameFits(c.text), c.nickname) << c.text;
    EXPECT_EQ(net::NameRules::RoomNameFits(c.text), c.room) << c.text;
  }
}

class RoomsManagerTest : public SessionTest {
 protected:
  // The base class comes first, since it makes the engine and scene used here. The frame at the
  // end runs only after the fields are linked, so the browser starts with its widgets in place.
  void SetUp() override {
    SessionTest::SetUp();
    engine_.Add<RunMode>();
    Scene& s = *engine_.ActiveScene();
    Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
    Object& browser = s.CreateObject("Browser");
    rooms_ = &browser.AddComponent<RoomsManager>();
    rooms_->NameIF = UIFactory::CreateInputField(s, "NameIF", &canvas).GetComponent<InputField>();
    rooms_->roomNameInput =
        UIFactory::CreateInputField(s, "roomNameInput", &canvas).GetComponent<InputField>();
    rooms_->menuMainHolder = &s.CreateObject("menuMainHolder");
    Frame();
  }
  static RoomInfo Info(std::string name, int players, net::PropertyTable properties = {}) {
    return RoomInfo{std::move(name), players, 10, true, std::move(properties)};
  }
  // The list is an optional that may hold nothing before the first update; that reads as no rows.
  // Each row becomes one string, such as "Second 5" for five players.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const RoomsListData& r : rooms_->cachedRoomList.value_or(std::vector<RoomsListData>{}))
      names.push_back(r.roomName + " " + std::to_string(r.playerCount));
    return names;
  }
  AlertDialog& Alerts() { return engine_.Require<AlertDialog>(); }

  RoomsManager* rooms_ = nullptr;
};

TEST_F(RoomsManagerTest, RowsComeFromLobbyEntries) {
  const RoomsListData listed = rooms_->GetRoomData(
      Info("Night Run", 3, {{"mapIndex", net::Value(1)}, {"password", net::Value("x")}}));
  EXPECT_EQ(listed.mapName, "Night NY");
  EXPECT_EQ(listed.mapIndex, 1);
  EXPECT_EQ(listed.roomPassword, "x");
  EXPECT_EQ(listed.playerCount, 3);
  EXPECT_EQ(listed.maxPlayers, 10);

  // An index the table does not know changes only the name shown, and a null password reads the
  // same as none.
  const RoomsListData stray = rooms_->GetRoomData(
      Info("Odd Map", 1, {{"mapIndex", net::Value(7)}, {"password", net::Value()}}));
  EXPECT_EQ(stray.mapName, "Classic City");
  EXPECT_EQ(stray.mapIndex, 7);  // kept as listed; it plays build position 2
  EXPECT_EQ(MapTable::For(stray.mapIndex).buildPosition, 2);
  EXPECT_FALSE(stray.roomPassword.has_value());

  const RoomsListData bare = rooms_->GetRoomData(Info("Plain", 1));
  EXPECT_EQ(bare.mapIndex, 0);
  EXPECT_EQ(bare.mapName, "Classic City");
}

TEST_F(RoomsManagerTest, UpdatesReplaceInPlaceAppendAndDropEmptyRooms) {
  rooms_->OnRoomListUpdate({Info("First", 1), Info("Second", 2), Info("Third", 1)});
  EXPECT_EQ(Names(), (std::vector<std::string>{"First 1", "Second 2", "Third 1"}));
  // An update lists changes, not the whole lobby. Second keeps its place and goes from 2 players
  // to 5, Fourth is added at the end, First is dropped for having 0, and Third, which is not
  // mentioned, stays.
  rooms_->OnRoomListUpdate({Info("Second", 5), Info("Fourth", 1), Info("First", 0)});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Second 5", "Third 1", "Fourth 1"}));
}

TEST_F(RoomsManagerTest, APlayerNameOutsideItsLengthsShowsTheAlertAndAsksNothing) {
  ConnectAndJoinLobby();
  // A valid room name, so that the player's name is the only possible reason for a refusal.
  rooms_->roomNameInput->SetText("Sunday Drive");
  for (const char* bad : {"ab", "abcdefghijklmno", ""}) {
    rooms_->NameIF->SetText(bad);
    rooms_->CreateRoom();
    ASSERT_TRUE(Alerts().IsShowing()) << bad;
    EXPECT_EQ(Alerts().Current()->title, "Error");
    EXPECT_EQ(Alerts().Current()->message,
              "Your name should be more then 3 and less then 15 letters.");
    // Without this, the check after OnRoomSelected could be met by the alert left from CreateRoom.
    Alerts().Dismiss();
    EXPECT_FALSE(rooms_->isJoiningRoom);
    rooms_->OnRoomSelected(rooms_->GetRoomData(Info("Somewhere", 1)));
    EXPECT_TRUE(Alerts().IsShowing()) << bad;
    Alerts().Dismiss();
    EXPECT_FALSE(rooms_->isJoiningRoom);
  }
  EXPECT_TRUE(net_->InLobby());
  // Three bad names, each tried by creating and by selecting, give one alert per attempt.
  EXPECT_EQ(Alerts().History().size(), 6u);
}

TEST_F(RoomsManagerTest, ARoomNameOutsideItsLengthsMakesTheButtonDoNothing) {
  ConnectAndJoinLobby();
  rooms_->NameIF->SetText("Alice");
  // 4 and 21 units, one outside each end of the range. Unlike a bad player name, a bad room name
  // is refused without an alert.
  for (const char* bad : {"Four", "Twenty-one characters"}) {
    rooms_->roomNameInput->SetText(bad);
    rooms_->CreateRoom();
    EXPECT_FALSE(rooms_->isJoiningRoom) << bad;
  }
  EXPECT_FALSE(Alerts().IsShowing());
  EXPECT_TRUE(rooms_->menuMainHolder->ActiveSelf());
}

TEST_F(RoomsManagerTest, CreatingEntersTheRoomWithItsMapAndPausesTheQueue) {
  ConnectAndJoinLobby();
  rooms_->NameIF->SetText("Alice");
  rooms_->roomNameInput->SetText("Twenty characters!!!");
  rooms_->CreateRoom();
  // Checked before any frame is pumped: the flag is set and the menu hidden by the call itself,
  // not by the server's answer. That is what lets the next tap be ignored.
  EXPECT_TRUE(rooms_->isJoiningRoom);
  EXPECT_FALSE(rooms_->menuMainHolder->ActiveSelf());
  // A tap while the request is pending is ignored.
  rooms_->OnRoomSelected(rooms_->GetRoomData(Info("Elsewhere", 1)));
  ASSERT_TRUE(PumpUntil([&] { return net_->InRoom(); }));
  EXPECT_EQ(net_->NickName(), "Alice");
  EXPECT_EQ(net_->CurrentRoom()->Name(), "Twenty characters!!!");
  EXPECT_EQ(net_->CurrentRoom()->MaxPlayers(), 10);
  EXPECT_EQ(net_->CurrentRoom()->CustomProperties().GetInt("mapIndex"), 3);
  EXPECT_FALSE(net_->IsMessageQueueRunning());  // until the map has spawned our car
  ASSERT_TRUE(rooms_->selectedRoomData.has_value());
  EXPECT_EQ(rooms_->selectedRoomData->roomName, "Twenty characters!!!");
  EXPECT_TRUE(engine_.Require<RunMode>().isOnlineGame);
  EXPECT_EQ(engine_.Require<PlainPrefs>().GetString(RoomsManager::kLastRoomKey, ""),
            "Twenty characters!!!");
  // No map scene is loaded in this test to resume the queue, so it is done by hand.
  net_->SetMessageQueueRunning(true);
}

TEST_F(RoomsManagerTest, ARoomHoldsTenAndRefusesTheEleventh) {
  ConnectAndJoinLobby();
  rooms_->NameIF->SetText("Host");
  rooms_->roomNameInput->SetText("Full House");
  rooms_->CreateRoom();
  ASSERT_TRUE(PumpUntil([&] { return net_->InRoom(); }));
  net_->SetMessageQueueRunning(true);

  // The service keeps a raw pointer to its guest, so a guest must not move once built. That is why
  // the vector below holds unique_ptrs, and why the destructor unregisters before the service
  // goes.
  struct Guest : NetworkCallbacks {
    NetworkService service;
    bool joined = false;
    // Stays 0 until the server refuses, so the wait for an answer ends on either `joined` or a
    // nonzero code.
    std::int16_t refused = 0;
    explicit Guest(NetworkSettings s) : service(std::move(s)) { service.AddCallbackTarget(this); }
    ~Guest() override { service.RemoveCallbackTarget(this); }
    void OnJoinedRoom() override { joined = true; }
    void OnJoinRoomFailed(std::int16_t code, const std::string&) override { refused = code; }
  };
  std::vector<std::unique_ptr<Guest>> guests;
  // The host has one of the ten places. Guests 0 to 8 fill the other nine, and guest 9 is the
  // eleventh player.
  for (int i = 0; i < 10; ++i) {
    guests.push_back(std::make_unique<Guest>(net_->Settings()));
    Guest& g = *guests.back();
    g.service.SetNickName("Guest " + std::to_string(i));
    ASSERT_TRUE(g.service.ConnectUsingSettings());
    // Each pass of PumpUntil runs only the server and the host's engine, so the guest's own
    // service has to be run inside the condition or its connection would never progress.
    ASSERT_TRUE(PumpUntil([&] {
      g.service.Service();
      return g.service.IsConnectedAndReady();
    }));
    ASSERT_TRUE(g.service.JoinRoom("Full House"));
    ASSERT_TRUE(PumpUntil([&] {
      g.service.Service();
      return g.joined || g.refused != 0;
    }));
    if (i < 9) {
      EXPECT_TRUE(g.joined) << i;
    } else {
      EXPECT_FALSE(g.joined);
      EXPECT_EQ(g.refused, static_cast<std::int16_t>(net::ErrorCode::RoomFull));
    }
  }
  // Ten is the host and nine guests as the host sees them; the refused guest is not counted.
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& g : guests) g->service.Service();
    return net_->PlayerList().size() == 10;
  }));
  for (auto& g : guests) g->service.Disconnect();
}

}  // namespace
}  // namespace gh::test
