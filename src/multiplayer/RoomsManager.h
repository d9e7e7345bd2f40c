// The room browser of the lobby: region picker, player name, room name and map, the list of
// the region's open rooms, and the create and join requests. Once the client is in a room
// it loads the room's map in online mode, with the incoming messages held until the driving
// scene has spawned the player's car.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "multiplayer/RoomsListData.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/Messages.h"
#include "platform/net/NetworkTypes.h"
#include "platform/ui/TextureRef.h"

namespace gh {

class Button;
class CarManager;
class Dropdown;
class InputField;
class NetworkService;
class NetworkSessionManager;
class RoomsList;

class RoomsManager : public Component {
  GH_COMPONENT(RoomsManager)
 public:
  static constexpr int kMaxPlayers = 10;
  static constexpr const char* kNameKey = "Name";
  static constexpr const char* kLastRoomKey = "LAST_USER_ROOM_NAME";
  static constexpr const char* kNameErrorTitle = "Error";
  static constexpr const char* kNameErrorMessage =
      "Your name should be more then 3 and less then 15 letters.";

  // --- state
  std::optional<std::vector<RoomsListData>> cachedRoomList;  // the rows shown
  std::optional<RoomsListData> selectedRoomData;             // the row being joined
  int mapIndex = 3;                                          // the map of a new room
  std::optional<std::string> roomPassword;                   // never given a value
  bool isJoiningRoom = false;

  // --- scene objects
  Ref<RoomsList> roomsList;
  Ref<Dropdown> regionsDropdown;
  Ref<InputField> NameIF;
  Ref<InputField> roomNameInput;
  Ref<Button> createRoom;
  Ref<Object> menuMainHolder;
  Ref<Object> loadingView;
  Ref<CarManager> carManager;
  TextureRef cityDaySprite, cityNightSprite, mountainsSprite, driftzoneSprite, dedustdaySprite,
      dedustnightSprite;

  // --- operations
  void SelectMapIndex(int index);
  net::RoomOptions GetRoomOptions() const;
  void Initialize();
  void UpdatePlayerProperties();
  void OnRoomSelected(const RoomsListData& row);
  void JoinSelectedRooom();
  void LoadSelectedRoomScene();
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms);
  RoomsListData GetRoomData(const RoomInfo& info) const;
  void UpdateRoomsList();
  // The create button.
  void CreateRoom();
  // The region picker's choice.
  void OnRegionPicked(int option);

  // --- lifecycle
  void Awake() override;
  void OnEnable() override;
  void Start() override;

  static void Reflect(TypeBuilder<RoomsManager>& t);

 private:
  NetworkService& Service() const;
  NetworkSessionManager* Session() const;
  const TextureRef& Picture(int mapIndex) const;
  // The name field passes the rules and becomes the nickname; else the alert, and false.
  bool CheckName();
  void RestoreMenu();
};

}  // namespace gh
