/*
 * Builds the lobby's multiplayer screen and wires its widgets into one RoomsManager, which it
 * returns. Input flows from the fields, map buttons and create button on the left to that manager,
 * while the list on the right builds its rows from a template. Both halves hang under one holder,
 * with the loading view beside it, so the manager can switch them separately. Buttons reach their
 * targets by method name, so renaming SelectMapIndex or ItemClicked means changing the strings
 * here too.
 */
#include "content/scenes/online/RoomBrowserBuilder.h"

#include <memory>
#include <string>

#include "content/scenes/LobbyWidgets.h"
#include "lobby/CarManager.h"
#include "multiplayer/MapTable.h"
#include "multiplayer/NetworkSessionManager.h"
#include "multiplayer/RoomsList.h"
#include "multiplayer/RoomsListItem.h"
#include "multiplayer/RoomsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"

namespace gh {
namespace {
using namespace ui;

constexpr vec4 kRow{0.13f, 0.14f, 0.18f, 0.96f};
constexpr vec4 kField{0.16f, 0.17f, 0.21f, 1.f};

// One row of the room list: the map's picture, the room's name, the map's name, the count.
std::shared_ptr<Template> RowTemplate(Sounds sounds) {
  // The template outlives this call and builds rows later, so the sounds are captured by value.
  return std::make_shared<Template>("RoomRow", [sounds](Object& root) {
    Scene& s = root.GetScene();
    root.AddComponent<RectTransform>();
    root.AddComponent<UIImage>().color = kRow;
    Button& button = root.AddComponent<Button>();
    RoomsListItem& item = root.AddComponent<RoomsListItem>();
    button.onClick.AddPersistent(&item, "ItemClicked");
    Object& picture = Box(s, "sceneImage", &root, kLeft, {8.f, 0.f}, {112.f, 60.f}, kWhite);
    // The item gets direct links to the widgets of its own row, so filling it needs no search by
    // name.
    item.sceneImage = picture.GetComponent<UIImage>();
    item.roomName = &TextOf(Label(s, "roomName", &root, "", 32, kLeft, {140.f, 12.f}, {520.f, 44.f},
                                  TextAnchor::MiddleLeft, kWhite));
    item.sceneName = &TextOf(Label(s, "sceneName", &root, "", 22, kLeft, {140.f, -20.f},
                                   {520.f, 30.f}, TextAnchor::MiddleLeft, kLabel));
    item.playersCount = &TextOf(Label(s, "playersCount", &root, "", 34, kRight, {-24.f, 0.f},
                                      {160.f, 50.f}, TextAnchor::MiddleRight, kAccent));
    // The picture must not catch taps, or those landing on it would miss the row's button.
    for (Object* o : {&picture}) o->GetComponent<UIImage>()->raycastTarget = false;
  });
}

// Lays out a title at y with its input box 35 below, and hands the InputField back through target
// so the manager can read it. y is measured from the panel's top and is negative going down.
Object& Field(Scene& s, const char* name, Object* parent, const char* title, const char* hint,
              float y, Ref<InputField>& target) {
  Label(s, std::string(name) + "Title", parent, title, 26, kTopLeft, {40.f, y}, {600.f, 34.f},
        TextAnchor::MiddleLeft, kLabel);
  Object& field = Place(UIFactory::CreateInputField(s, name, parent, hint, 36), kTopLeft,
                        {40.f, y - 35.f}, {620.f, 64.f});
  field.GetComponent<UIImage>()->color = kField;
  target = field.GetComponent<InputField>();
  return field;
}

// A panel as tall as the screen under the title bar, whatever the screen's shape.
void TallPanel(Object& panel, vec2 corner, vec2 at, float width) {
  RectTransform& r = *panel.GetComponent<RectTransform>();
  // Anchoring to the parent's bottom and top makes sizeDelta.y a difference from the parent's
  // height. With at.y = -130 it is -150: on a parent 1080 high the panel is 930 high, starting 130
  // below the top and ending 20 above the bottom. at.y has to be negative for this to work.
  r.anchorMin = {corner.x, 0.f};
  r.anchorMax = {corner.x, 1.f};
  r.pivot = corner;
  r.anchoredPosition = at;
  r.sizeDelta = {width, at.y - 20.f};
}

}  // namespace

RoomsManager& BuildRoomBrowser(Scene& scene, const RoomBrowserLinks& links) {
  Sounds sounds{links.click, links.hover};
  // Only the click sound decides: without it, both sounds are replaced by a fresh pair.
  if (!sounds.click) sounds = MakeSounds(scene, links.screen);

  // The connection's single access point, alive for the whole lobby.
  scene.CreateObject("NetworkSessionManager").AddComponent<NetworkSessionManager>();

  Object& root = UIFactory::CreateElement(scene, "RoomBrowser", links.screen);
  root.GetComponent<RectTransform>()->Stretch();
  RoomsManager& rooms = root.AddComponent<RoomsManager>();
  rooms.carManager = links.garage;
  // Indexed by mapIndex, so the order must match the map table: 0 is the city by day, 5 the desert
  // town by night. An index outside 0..5 would write past the array.
  TextureRef* pictures[6] = {&rooms.cityDaySprite,   &rooms.cityNightSprite,
                             &rooms.mountainsSprite, &rooms.driftzoneSprite,
                             &rooms.dedustdaySprite, &rooms.dedustnightSprite};
  for (const MapEntry& map : MapTable::All())
    *pictures[map.mapIndex] = {"Maps/" + std::string(map.pictureField), nullptr};

  // Everything except the loading view goes under this holder.
  Object& menu = UIFactory::CreateElement(scene, "menuMainHolder", &root);
  menu.GetComponent<RectTransform>()->Stretch();
  rooms.menuMainHolder = &menu;

  // --- left: who, where, what map
  Object& form = Box(scene, "RoomForm", &menu, kTopLeft, {40.f, -140.f}, {700.f, 900.f}, kPanel);
  // Overrides the fixed place and height given to Box just above; the width stays 700.
  TallPanel(form, {0.f, 1.f}, {40.f, -130.f}, 700.f);
  Label(scene, "OnlineTitle", &form, "ONLINE", 44, kTopLeft, {40.f, -12.f}, {600.f, 60.f},
        TextAnchor::MiddleLeft, kAccent);
  Label(scene, "RegionTitle", &form, "REGION", 26, kTopLeft, {40.f, -80.f}, {600.f, 34.f},
        TextAnchor::MiddleLeft, kLabel);
  Object& region = Place(UIFactory::CreateDropdown(scene, "regionsDropdown", &form, 34), kTopLeft,
                         {40.f, -115.f}, {620.f, 64.f});
  region.GetComponent<UIImage>()->color = kField;
  rooms.regionsDropdown = region.GetComponent<Dropdown>();
  // The form's sections follow each other 110 apart: -80, -190, -300 and -410.
  Field(scene, "NameIF", &form, "DRIVER NAME", "3 to 14 letters", -190.f, rooms.NameIF);
  Field(scene, "roomNameInput", &form, "ROOM NAME", "5 to 20 letters", -300.f, rooms.roomNameInput);

  Label(scene, "MapTitle", &form, "MAP", 26, kTopLeft, {40.f, -410.f}, {600.f, 34.f},
        TextAnchor::MiddleLeft, kLabel);
  // Larger than a map button by 4 on every side, so it shows as a border around the chosen one.
  Object& highlight =
      Box(scene, "MapSelected", &form, kTopLeft, {0.f, 0.f}, {204.f, 92.f}, kAccent);
  highlight.GetComponent<UIImage>()->raycastTarget = false;
  // The click listeners below hold this Ref and check it before use, as the frame may be gone by
  // then.
  Ref<Object> frame = &highlight;
  for (const MapEntry& map : MapTable::All()) {
    const int i = map.mapIndex;
    // Three maps to a row. Map 4 is column 1, row 1, so it lands at x 250, y -537.
    const vec2 at{40.f + 210.f * static_cast<float>(i % 3),
                  -445.f - 92.f * static_cast<float>(i / 3)};
    Object& button = MakeButton(scene, sounds, "Map" + std::to_string(i), &form, "", 18, kTopLeft,
                                at, {196.f, 84.f}, kWhite);
    // Reuses the reference stored in the manager, so form and manager name the same picture.
    button.GetComponent<UIImage>()->texture = *pictures[i];
    Object& caption =
        Box(scene, "Caption", &button, kBottom, {0.f, 0.f}, {196.f, 30.f}, {0.f, 0.f, 0.f, 0.6f});
    caption.GetComponent<UIImage>()->raycastTarget = false;
    Label(scene, "Name", &caption, std::string(map.displayName), 20, kCentre, {0.f, 0.f},
          {190.f, 28.f}, TextAnchor::MiddleCenter, kWhite);
    // Each button has two handlers: this one tells the manager which map was chosen, the listener
    // below moves the frame.
    ButtonOf(button).onClick.AddPersistent(&rooms, "SelectMapIndex", i);
    const vec2 highlightAt = at + vec2(-4.f, 4.f);
    ButtonOf(button).onClick.AddListener([frame, highlightAt] {
      if (Object* f = frame.Get()) f->GetComponent<RectTransform>()->anchoredPosition = highlightAt;
    });
    // Only places the frame; the manager isn't told of a choice here, so its own starting map has
    // to be this same default.
    if (i == MapTable::kDefaultNewRoomMap)
      highlight.GetComponent<RectTransform>()->anchoredPosition = highlightAt;
  }
  Object& create = MakeButton(scene, sounds, "createRoom", &form, "CREATE ROOM", 40, kBottom,
                              {0.f, 20.f}, {620.f, 84.f}, kAccent);
  // Dark text, to stand out on the accent colour. The lookup relies on MakeButton naming its label
  // "Text".
  TextOf(create.GetTransform().Find("Text")->GetObject()).color = {0.05f, 0.05f, 0.05f, 1.f};
  rooms.createRoom = &ButtonOf(create);

  // --- right: the region's open rooms
  Object& listPanel =
      Box(scene, "RoomsPanel", &menu, kTopRight, {-40.f, -140.f}, {1100.f, 900.f}, kPanel);
  // The mirror image of the form: corner {1, 1} hangs it from the right edge, and x is negative to
  // move inwards.
  TallPanel(listPanel, {1.f, 1.f}, {-40.f, -130.f}, 1100.f);
  Label(scene, "RoomsTitle", &listPanel, "OPEN ROOMS", 40, kTopLeft, {40.f, -20.f}, {700.f, 70.f},
        TextAnchor::MiddleLeft, kAccent);
  Label(scene, "RoomsHint", &listPanel, "Tap a room to join it", 26, kTopRight, {-40.f, -30.f},
        {400.f, 50.f}, TextAnchor::MiddleRight, kLabel);
  Object& listObject = UIFactory::CreateElement(scene, "roomsList", &listPanel);
  listObject.GetComponent<RectTransform>()->Stretch({30.f, 20.f}, {30.f, 100.f});
  RecyclingListView& view = listObject.AddComponent<RecyclingListView>();
  view.spacing = 8.f;
  RoomsList& list = listObject.AddComponent<RoomsList>();
  list.listView = &view;
  list.rowTemplate = RowTemplate(sounds);
  rooms.roomsList = &list;

  // --- the loading view, over everything while the map loads
  Object& loading = UIFactory::CreateLayer(scene, "loadingView", &root);
  // Its own sorting order lifts this layer over the menu, and the opaque black panel below then
  // hides it.
  loading.GetComponent<Canvas>()->overrideSorting = true;
  loading.GetComponent<Canvas>()->sortingOrder = 100;
  UIFactory::CreatePanel(scene, "LoadingBack", &loading, {0.f, 0.f, 0.f, 1.f});
  Label(scene, "LoadingText", &loading, "JOINING ROOM", 60, kBottomRight, {-80.f, 60.f},
        {700.f, 90.f}, TextAnchor::MiddleRight, kAccent);
  // Hidden until needed; the manager keeps the link with which to show it.
  loading.SetActive(false);
  rooms.loadingView = &loading;
  // The component belongs to the RoomBrowser object, so the reference is good only as long as that
  // object lives.
  return rooms;
}

}  // namespace gh
