/*
 * Hangs the online-room objects on a car's root: first the network components, then two
 * world-space canvases above the roof. AttachOnlineParts creates the PlayerVehicleSync before
 * BuildTag, because BuildTag stores the finished tag in it. The tag and the emote holder both
 * start inactive, so a fresh car shows neither.
 */
#include "content/vehicles/CarOnlineParts.h"

#include "multiplayer/PlayerInfoTag.h"
#include "multiplayer/PlayerVehicleSync.h"
#include "multiplayer/VehicleEmote.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "session/LookAtCamera.h"

namespace gh {
namespace {

constexpr float kCanvasScale = 0.01f;  // one canvas unit is a centimetre
constexpr glm::vec2 kLine{2.f, 40.f};
constexpr glm::vec2 kPlate{260.f, 64.f};

// Dereferences without a check, so pass only objects that carry a RectTransform, such as the
// images and texts made here.
RectTransform& Rect(Object& o) {
  return *o.GetComponent<RectTransform>();
}

void BuildTag(Object& root, float roofY, PlayerVehicleSync& sync) {
  Scene& s = root.GetScene();
  Object& tagObject = s.CreateObject("PlayerInfo", &root);
  tagObject.GetTransform().SetLocalPosition({0.f, roofY + 0.3f, 0.f});
  PlayerInfoTag& tag = tagObject.AddComponent<PlayerInfoTag>();
  // Set before the images are created, since the line and the plate take their starting colours
  // from these two fields.
  tag.vLineColor = {0.98f, 0.62f, 0.08f, 1.f};
  tag.nameBackgroundColor = {0.05f, 0.06f, 0.08f, 0.85f};
  tag.canvasParent = &tagObject;
  tag.cameraSidePointer = &s.CreateObject("CameraSidePointer", &tagObject);

  Object& canvasObject = UIFactory::CreateWorldCanvas(s, "TagCanvas", {kPlate.x, 10.f}, &tagObject);
  canvasObject.GetTransform().SetLocalScale(glm::vec3(kCanvasScale));
  // A world canvas reads from behind its forward axis: turned, it reads towards the camera.
  canvasObject.GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  tag.canvas = canvasObject.GetComponent<Canvas>();

  Object& line = UIFactory::CreateImage(s, "VerticalLine", &canvasObject, tag.vLineColor);
  // Anchor and pivot share the bottom centre, so the line grows upwards from the canvas's lower
  // edge. The plate below uses the same point.
  Rect(line).anchorMin = Rect(line).anchorMax = {0.5f, 0.f};
  Rect(line).pivot = {0.5f, 0.f};
  Rect(line).sizeDelta = kLine;
  tag.vLineRect = &Rect(line);
  tag.verticalLine = line.GetComponent<UIImage>();

  Object& plate =
      UIFactory::CreateImage(s, "NameBackground", &canvasObject, tag.nameBackgroundColor);
  Rect(plate).anchorMin = Rect(plate).anchorMax = {0.5f, 0.f};
  Rect(plate).pivot = {0.5f, 0.f};
  Rect(plate).sizeDelta = kPlate;
  tag.nameBackgroundRect = &Rect(plate);
  tag.nameBackground = plate.GetComponent<UIImage>();
  Object& name = UIFactory::CreateText(s, "PlayerName", &plate, "", 40);
  Rect(name).Stretch({10.f, 4.f}, {10.f, 4.f});
  Text& text = *name.GetComponent<Text>();
  text.alignment = TextAnchor::MiddleCenter;
  text.color = glm::vec4(1.f);
  text.wrap = false;
  tag.playerNameText = &text;

  tagObject.SetActive(false);  // shown by the sync on other players' cars
  sync.playerInfo = &tag;
}

void BuildEmote(Object& root, float roofY) {
  Scene& s = root.GetScene();
  VehicleEmote& emote = root.AddComponent<VehicleEmote>();
  Object& holder = s.CreateObject("Emote", &root);
  // The canvas is 100 units at 0.012, a 1.2 m square centred 0.8 m above the tag's origin.
  holder.GetTransform().SetLocalPosition({0.f, roofY + 1.1f, 0.f});
  holder.AddComponent<LookAtCamera>();
  Object& canvas = UIFactory::CreateWorldCanvas(s, "EmoteCanvas", {100.f, 100.f}, &holder);
  canvas.GetTransform().SetLocalScale(glm::vec3(0.012f));
  canvas.GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  Object& image = UIFactory::CreateImage(s, "EmoteImage", &canvas, glm::vec4(1.f));
  Rect(image).Stretch();
  // Only the holder is switched off; VehicleEmote sits on the root, so it stays active and can
  // show it again.
  holder.SetActive(false);
  emote.Emote = &holder;
  emote.EmoteImg = &image;
}

}  // namespace

void AttachOnlineParts(Object& root, float roofY) {
  // A root that already has a view keeps it, so the car never gets a second network identity here.
  if (root.GetComponent<NetworkView>() == nullptr) root.AddComponent<NetworkView>();
  root.AddComponent<VehicleNetworkSync>();
  PlayerVehicleSync& sync = root.AddComponent<PlayerVehicleSync>();
  BuildTag(root, roofY, sync);
  BuildEmote(root, roofY);
}

}  // namespace gh
