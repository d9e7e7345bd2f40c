/*
 * Lays out the loading panel and keeps it current while it is shown. Build creates the widgets and
 * hands the picture, the bar and the place text to the component; Canvas and Panel, which name the
 * destination, are left for the caller to set. OnEnable restarts the bar and forgets the last
 * place, then Update asks for the destination again on each call and moves the bar by elapsed
 * time.
 */
#include "content/scenes/drive/LoadingScreen.h"

#include <algorithm>

#include "content/scenes/LobbyWidgets.h"
#include "content/scenes/drive/LocationPictures.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "session/CareerLocation.h"
#include "session/CareerPanel.h"
#include "session/GameCanvas.h"

namespace gh {

// A career location wins; of the rest, "Lobby" gives the garage and any other name, even an
// unknown one, the online picture.
int LoadingScreen::PictureOf(const std::string& scene) {
  if (const CareerLocation* location = CareerLocations::ByScene(scene)) return location->index;
  return scene == "Lobby" ? LocationPictures::kGarage : LocationPictures::kOnline;
}

// Goes through PictureOf, so the name and the picture cannot disagree about a scene.
const char* LoadingScreen::NameOf(const std::string& scene) {
  switch (PictureOf(scene)) {
    case CareerLocations::kClassic:
      return "CLASSIC HIGHWAY";
    case CareerLocations::kMountain:
      return "GREENLANDS";
    case CareerLocations::kNightCity:
      return "NIGHT CITY";
    case LocationPictures::kGarage:
      return "GARAGE";
    default:
      return "ONLINE";
  }
}

LoadingScreen& LoadingScreen::Build(Scene& s, Object& panel) {
  using namespace ui;
  LoadingScreen& screen = panel.AddComponent<LoadingScreen>();
  // Inside 1920 x 960 around the middle, so it fits every screen shape.
  Object& picture = Box(s, "car2", &panel, kCentre, {0.f, 70.f}, {960.f, 540.f}, kWhite);
  picture.AddComponent<CanvasGroup>().alpha = 0.f;
  UIImage& image = *picture.GetComponent<UIImage>();
  image.SetTexture(LocationPictures::ResourceOf(LocationPictures::kGarage));
  // Fully transparent and 10 units wider than the picture on each side; it must not catch pointer
  // hits meant for what lies beneath.
  Object& frame =
      Box(s, "PictureFrame", &picture, kCentre, {0.f, 0.f}, {980.f, 560.f}, {1.f, 1.f, 1.f, 0.f});
  frame.GetComponent<UIImage>()->raycastTarget = false;
  screen.Picture = &image;
  Object& plate = Box(s, "PlacePlate", &picture, kBottomLeft, {0.f, 0.f}, {960.f, 80.f},
                      {0.f, 0.f, 0.f, 0.55f});
  screen.PlaceText = &TextOf(Label(s, "PlaceText", &plate, "GARAGE", 44, kLeft, {30.f, 0.f},
                                   {900.f, 70.f}, TextAnchor::MiddleLeft, kWhite));
  Object& track = Box(s, "ProgressTrack", &panel, kCentre, {0.f, -245.f}, {960.f, 22.f},
                      {1.f, 1.f, 1.f, 0.15f});
  Object& bar = Box(s, "ProgressBar", &track, kLeft, {0.f, 0.f}, {960.f, 22.f}, kAccent);
  UIImage& fill = *bar.GetComponent<UIImage>();
  fill.type = ImageType::Filled;
  fill.fillAmount = 0.f;
  screen.Bar = &fill;
  Label(s, "LoadingText", &panel, "LOADING", 48, kCentre, {0.f, -315.f}, {960.f, 70.f},
        TextAnchor::MiddleRight, kAccent);
  return screen;
}

void LoadingScreen::OnEnable() {
  shown_ = 0.f;
  // Without this, ShowPlace would take a repeated destination for one already shown and return
  // early.
  place_.clear();
  if (UIImage* bar = Bar.Get()) bar->fillAmount = 0.f;
  ShowPlace();
}

void LoadingScreen::ShowPlace() {
  std::string place;
  if (const GameCanvas* canvas = Canvas.Get()) place = canvas->Target();
  // The panel is asked only when the canvas has no target.
  if (const CareerPanel* panel = Panel.Get(); panel && place.empty()) place = panel->PendingScene();
  // With no destination yet the previous picture stays up, and an unchanged one is not set again.
  if (place.empty() || place == place_) return;
  place_ = place;
  if (UIImage* picture = Picture.Get())
    picture->SetTexture(LocationPictures::ResourceOf(PictureOf(place)));
  if (Text* text = PlaceText.Get()) text->text = NameOf(place);
}

void LoadingScreen::Update() {
  ShowPlace();
  // Unscaled time keeps the bar moving while game time is stopped. After 0.65 s it stands at 0.5;
  // from about 1.24 s it holds at 0.95.
  shown_ += GetEngine().GetTime().UnscaledDeltaTime();
  // Most of the way over the expected wait; the last bit is the change itself.
  if (UIImage* bar = Bar.Get()) bar->fillAmount = std::min(0.95f, shown_ / kExpectedSeconds);
}

}  // namespace gh
