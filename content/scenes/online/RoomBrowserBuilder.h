// The lobby's multiplayer screen: region picker, driver name, room name and map choice, the
// create button, the list of the region's open rooms and the loading view; the session
// manager that keeps the connection lives beside it in the scene.
#pragma once

namespace gh {

class AudioSource;
class CarManager;
class Object;
class RoomsManager;
class Scene;

struct RoomBrowserLinks {
  Object* screen = nullptr;  // the screen's root
  CarManager* garage = nullptr;
  AudioSource* click = nullptr;
  AudioSource* hover = nullptr;
};

RoomsManager& BuildRoomBrowser(Scene& scene, const RoomBrowserLinks& links);

}  // namespace gh
