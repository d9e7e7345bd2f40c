/*
 * Runs the lobby's room browser, from connecting to loading the map of the joined room. Initialize
 * brings the client to the master server and then into the lobby, after which list updates are
 * merged into cachedRoomList and redrawn. Tapping a row or creating a room first checks the
 * player's name, then sets the session's event handlers, hides the menu and sends the request.
 * Success ends in LoadSelectedRoomScene, which reads selectedRoomData; a refusal ends in
 * RestoreMenu.
 */
#include "multiplayer/RoomsManager.h"

#include <string>

#include "lobby/CarManager.h"
#include "multiplayer/MapTable.h"
#include "multiplayer/NetworkSessionManager.h"
#include "multiplayer/PlayerVehicleSync.h"
#include "multiplayer/RegionTable.h"
#include "multiplayer/RoomsList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunMode.h"
#include "platform/net/NameRules.h"
#include "platform/net/NetworkService.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace gh {

void RoomsManager::Reflect(TypeBuilder<RoomsManager>& t) {
  using json = nlohmann::json;
  t.Method("SelectMapIndex", &RoomsManager::SelectMapIndex)
      .Method("Initialize", &RoomsManager::Initialize)
      .Method("UpdatePlayerProperties", &RoomsManager::UpdatePlayerProperties)
      .Method("JoinSelectedRooom", &RoomsManager::JoinSelectedRooom)
      .Method("CreateRoom", &RoomsManager::CreateRoom)
      .Field("mapIndex", &RoomsManager::mapIndex)
      .Field("isJoiningRoom", &RoomsManager::isJoiningRoom)
      .Getter("rows",
              [](const RoomsManager* m) -> json {
                if (m == nullptr) return nullptr;
                json rows = json::array();
                if (m->cachedRoomList)
                  for (const RoomsListData& r : *m->cachedRoomList)
                    rows.push_back({{"roomName", r.roomName},
                                    {"playerCount", r.playerCount},
                                    {"maxPlayers", r.maxPlayers},
                                    {"mapIndex", r.mapIndex},
                                    {"mapName", r.mapName}});
                return rows;
              })
      .Getter("selectedRoom", [](const RoomsManager* m) -> json {
        if (m == nullptr || !m->selectedRoomData) return nullptr;
        return m->selectedRoomData->roomName;
      });
}

NetworkService& RoomsManager::Service() const {
  return GetEngine().Require<NetworkService>();
}

NetworkSessionManager* RoomsManager::Session() const {
  NetworkSessionManager* session = NetworkSessionManager::Instance(GetEngine());
  if (session == nullptr) Log::Error("rooms: no NetworkSessionManager in the scene");
  return session;
}

// ---------------------------------------------------------------- lifecycle

void RoomsManager::Awake() {
  // Leaves from the inside out, lobby or room first and the connection last, so the screen does
  // not carry on with a session from before.
  NetworkService& net = Service();
  if (net.InLobby()) net.LeaveLobby();
  if (net.InRoom()) net.LeaveRoom();
  if (net.IsConnectedAndReady()) net.Disconnect();
}

void RoomsManager::OnEnable() {
  // Publishes the garage car's looks each time the screen is enabled, so changes made in between
  // are sent; the row chosen earlier is forgotten.
  UpdatePlayerProperties();
  selectedRoomData.reset();
  if (GetObject().ActiveInHierarchy()) Initialize();
}

void RoomsManager::Start() {
  Engine& engine = GetEngine();
  if (Dropdown* regions = regionsDropdown.Get()) {
    std::vector<std::string> labels;
    for (const RegionEntry& r : RegionTable::All()) labels.emplace_back(r.readableName);
    regions->ClearOptions();
    regions->AddOptions(labels);
    const auto stored = RegionTable::IndexOf(NetworkSessionManager::GetRegion(engine));
    // A stored code outside the table shows as index 0, the default region. The value is set
    // before the listener is added and without notifying, so showing it does not run
    // OnRegionPicked and cause a reconnect.
    regions->SetValueWithoutNotify(stored.value_or(0));
    regions->RefreshShownValue();
    Ref<RoomsManager> self = this;
    regions->onValueChanged.AddListener([self](int option) {
      if (RoomsManager* m = self.Get()) m->OnRegionPicked(option);
    });
  }
  // The callbacks hold a Ref instead of `this` and look it up on each call, so one that fires
  // after this component is gone does nothing.
  Ref<RoomsManager> self = this;
  if (RoomsList* list = roomsList.Get())
    list->roomSelected = [self](const RoomsListData& row) {
      if (RoomsManager* m = self.Get()) m->OnRoomSelected(row);
    };
  if (NetworkSessionManager* session = Session())
    session->onRoomListUpdateEvent.Set([self](const std::vector<RoomInfo>& rooms) {
      if (RoomsManager* m = self.Get()) m->OnRoomListUpdate(rooms);
    });
  PlainPrefs& prefs = engine.Require<PlainPrefs>();
  if (InputField* name = NameIF.Get()) name->SetTextWithoutNotify(prefs.GetString(kNameKey, ""));
  if (InputField* room = roomNameInput.Get()) {
    // CreateRoom stores the name of the last room made; without one, a random number fills the
    // field, for example "Player #4821's Room".
    if (prefs.HasKey(kLastRoomKey)) {
      room->SetTextWithoutNotify(prefs.GetString(kLastRoomKey, ""));
    } else {
      const int number = engine.GetRandom().Range(100, 10000);
      room->SetTextWithoutNotify("Player #" + std::to_string(number) + "'s Room");
    }
  }
  if (Button* create = createRoom.Get())
    create->onClick.AddListener([self] {
      if (RoomsManager* m = self.Get()) m->CreateRoom();
    });
}

// ---------------------------------------------------------------- connection

void RoomsManager::Initialize() {
  // Each call moves one stage forward. Without a connection it asks for one and runs again from
  // the connected event; that second call finds the connection ready and joins the lobby. Once in
  // the lobby, a call changes nothing.
  NetworkSessionManager* session = Session();
  if (session == nullptr) return;
  NetworkService& net = Service();
  Ref<RoomsManager> self = this;
  if (!net.IsConnectedAndReady()) {
    session->ReconnectToMasterServer();
    Log::Info("rooms: connecting to the master server");
    session->onConnectedToMasterEvent.Set([self] {
      Log::Info("rooms: connected to the master server");
      if (RoomsManager* m = self.Get()) m->Initialize();
    });
  } else if (!net.InLobby()) {
    session->JoinLobby();
    Log::Info("rooms: joining the lobby");
    session->onJoinedLobbyEvent.Set([] { Log::Info("rooms: in the lobby"); });
  }
}

void RoomsManager::OnRegionPicked(int option) {
  const auto regions = RegionTable::All();
  if (option < 0 || option >= static_cast<int>(regions.size())) return;
  // Clears the rows before switching, so rooms of the old region do not stay on screen while the
  // client reconnects.
  cachedRoomList.emplace();
  UpdateRoomsList();
  NetworkSessionManager::SetRegion(GetEngine(), regions[static_cast<std::size_t>(option)].code);
  if (NetworkSessionManager* session = Session()) session->ReconnectToMasterServer();
}

void RoomsManager::UpdatePlayerProperties() {
  CarManager* garage = carManager.Get();
  Object* car = garage ? garage->THECAR.Get() : nullptr;
  // Without a car nothing is sent, and whatever was published earlier stays in place.
  if (car == nullptr) {
    Log::Warning("rooms: no garage car to publish the appearance of");
    return;
  }
  if (!Service().SetLocalPlayerProperties(PlayerVehicleSync::GetSerializedCar(*car)))
    Log::Warning("rooms: the car's appearance does not fit the player properties");
}

// ---------------------------------------------------------------- the list

RoomsListData RoomsManager::GetRoomData(const RoomInfo& info) const {
  RoomsListData row;
  row.roomName = info.name;
  row.playerCount = info.playerCount;
  row.maxPlayers = info.maxPlayers;
  if (const net::Value* password = info.customProperties.Find("password"))
    if (const std::string* text = password->AsString()) row.roomPassword = *text;
  // A room without a map index counts as map 0. The row keeps the index just as the room gave it,
  // while the name and picture come from the entry MapTable::For picks.
  row.mapIndex = info.customProperties.GetInt("mapIndex").value_or(0);
  const MapEntry& map = MapTable::For(row.mapIndex);
  row.mapName = std::string(map.displayName);
  row.mapSprite = Picture(row.mapIndex);
  return row;
}

const TextureRef& RoomsManager::Picture(int index) const {
  // The order must follow the mapIndex values of the map table. The subscript is taken from the
  // entry found, not from the argument, so a room's raw index never reaches the array directly.
  const TextureRef* pictures[6] = {&cityDaySprite,   &cityNightSprite, &mountainsSprite,
                                   &driftzoneSprite, &dedustdaySprite, &dedustnightSprite};
  return *pictures[static_cast<std::size_t>(MapTable::For(index).mapIndex)];
}

void RoomsManager::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  if (!cachedRoomList) cachedRoomList.emplace();
  std::vector<RoomsListData>& list = *cachedRoomList;
  // An update is merged, not taken as the full list: a known name is replaced in place, a new one
  // goes to the end, and rooms it does not mention stay. With A at 2 players and B at 1, an update
  // of B at 0 and C at 3 leaves A and C.
  for (const RoomInfo& info : rooms) {
    RoomsListData row = GetRoomData(info);
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const RoomsListData& r) { return r.roomName == row.roomName; });
    if (same != list.end())
      *same = std::move(row);
    else
      list.push_back(std::move(row));
  }
  // Walks backwards so that erasing a row does not shift those still to be visited. The test comes
  // before the decrement, so three rows give 2, 1, 0 and an empty list ends at once without
  // wrapping.
  for (std::size_t i = list.size(); i-- > 0;)
    if (list[i].playerCount == 0) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  Log::Debug("rooms: list update of ", rooms.size(), rooms.empty() ? "" : ", first ",
             rooms.empty() ? std::string() : rooms.front().name);
  UpdateRoomsList();
}

void RoomsManager::UpdateRoomsList() {
  // Before the first update there is no cached list, and the view is given an empty one.
  if (RoomsList* list = roomsList.Get())
    list->SetListData(cachedRoomList.value_or(std::vector<RoomsListData>{}));
}

// ---------------------------------------------------------------- requests

void RoomsManager::SelectMapIndex(int index) {
  mapIndex = index;
}

net::RoomOptions RoomsManager::GetRoomOptions() const {
  net::RoomOptions options;
  options.maxPlayers = kMaxPlayers;
  options.isVisible = true;
  options.isOpen = true;
  options.emptyRoomTtlMs = 0;
  // This key must match the one GetRoomData looks up; otherwise every room would be listed with
  // map 0.
  options.customProperties.Set("mapIndex", static_cast<std::int32_t>(mapIndex));
  options.customProperties.Set("password", roomPassword ? net::Value(*roomPassword) : net::Value());
  options.lobbyProperties = {"mapIndex", "password"};
  return options;
}

bool RoomsManager::CheckName() {
  // A missing field is checked as an empty name. The nickname is set only after the rules pass, so
  // a refused name leaves the earlier one in place.
  const std::string name = NameIF ? NameIF->GetText() : std::string();
  if (!net::NameRules::NicknameFits(name)) {
    GetEngine().Require<AlertDialog>().Show(kNameErrorTitle, kNameErrorMessage);
    return false;
  }
  Service().SetNickName(name);
  return true;
}

void RoomsManager::RestoreMenu() {
  // Undoes the two things a request does before it is sent, raising the flag and hiding the menu,
  // so the player can try again.
  isJoiningRoom = false;
  if (Object* menu = menuMainHolder.Get()) menu->SetActive(true);
}

void RoomsManager::OnRoomSelected(const RoomsListData& row) {
  // Taps during a pending request are ignored; a tap would otherwise replace the row from which
  // the joined handler takes the map to load.
  if (isJoiningRoom) return;
  selectedRoomData = row;
  JoinSelectedRooom();
}

void RoomsManager::JoinSelectedRooom() {
  if (!selectedRoomData) return;
  if (!CheckName()) return;
  NetworkSessionManager* session = Session();
  if (session == nullptr) return;
  Ref<RoomsManager> self = this;
  // Both handlers are set before the request goes out, so an answer cannot arrive ahead of them.
  session->onJoinedRoomEvent.Set([self] {
    RoomsManager* m = self.Get();
    if (m == nullptr) return;
    // Holds incoming messages before the scene load starts, so the room's messages are not handled
    // while the lobby scene is still up.
    m->Service().SetMessageQueueRunning(false);
    m->LoadSelectedRoomScene();
  });
  session->onJoinRoomFailedEvent.Set([self](std::int16_t code, const std::string& message) {
    Log::Info("rooms: join refused (", code, "): ", message);
    if (RoomsManager* m = self.Get()) m->RestoreMenu();
  });
  isJoiningRoom = true;
  if (Object* menu = menuMainHolder.Get()) menu->SetActive(false);
  Log::Debug("rooms: joining '", selectedRoomData->roomName, "'");
  // A false result is dealt with here at once, without waiting for the failure event.
  if (!Service().JoinRoom(selectedRoomData->roomName)) RestoreMenu();
}

void RoomsManager::CreateRoom() {
  const std::string name = roomNameInput ? roomNameInput->GetText() : std::string();
  // An unfit room name, a pending request or not being in the lobby ends the call silently; the
  // alert for a bad player name comes only after these tests.
  if (!net::NameRules::RoomNameFits(name) || isJoiningRoom || !Service().InLobby()) return;
  if (!CheckName()) return;
  NetworkSessionManager* session = Session();
  if (session == nullptr) return;
  Ref<RoomsManager> self = this;
  session->onJoinedRoomEvent.Set([self, name] {
    RoomsManager* m = self.Get();
    if (m == nullptr) return;
    m->Service().SetMessageQueueRunning(false);
    // Stored only once the room has been joined, so a refused name is not offered the next time
    // Start fills the field.
    m->GetEngine().Require<PlainPrefs>().SetString(kLastRoomKey, name);
    // A room just made was not picked from the list, so a row is built with what is needed later:
    // the map index for the scene load and the name for the selectedRoom getter.
    RoomsListData row;
    row.roomName = name;
    row.mapIndex = m->mapIndex;
    m->selectedRoomData = row;
    m->LoadSelectedRoomScene();
  });
  const auto failed = [self](std::int16_t code, const std::string& message) {
    Log::Info("rooms: create refused (", code, "): ", message);
    if (RoomsManager* m = self.Get()) m->RestoreMenu();
  };
  // The same handler serves both events, so a refusal to create or to join brings the menu back.
  session->onCreateRoomFailedEvent.Set(failed);
  session->onJoinRoomFailedEvent.Set(failed);
  isJoiningRoom = true;
  if (Object* menu = menuMainHolder.Get()) menu->SetActive(false);
  if (!Service().CreateRoom(name, GetRoomOptions())) RestoreMenu();
}

void RoomsManager::LoadSelectedRoomScene() {
  if (!selectedRoomData) return;
  const int position = MapTable::For(selectedRoomData->mapIndex).buildPosition;
  if (Object* loading = loadingView.Get()) loading->SetActive(true);
  // The run mode must be online before the scene loads, since it tells the new scene which kind of
  // game it is in.
  GetEngine().Require<RunMode>().isOnlineGame = true;
  GetEngine().LoadScene(position);
}

}  // namespace gh
