/*
 * Builds the career panel's whole object tree in one pass and gives the CareerPanel component the
 * references it works with. The root and its panel come first, because Builder's helpers wire
 * buttons to that panel by method name; then come the cards, the switches, the unlock dialog, the
 * loading layer and the sounds. The cards are built alike with generic child names, and the badges
 * the panel needs are then looked up, renamed and stored in its fields. What is set active or
 * hidden here is only the starting state.
 */
#include "content/scenes/drive/CareerPanelBuilder.h"

#include <string>

#include "content/scenes/LobbyWidgets.h"
#include "content/scenes/drive/LoadingScreen.h"
#include "content/scenes/drive/LocationPictures.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "session/CareerLocation.h"
#include "session/CareerPanel.h"

namespace gh {

namespace {
using namespace ui;

constexpr vec4 kOpenBadge{0.16f, 0.62f, 0.3f, 1.f};
constexpr vec4 kLockedBadge{0.55f, 0.12f, 0.1f, 1.f};

// What differs from card to card. `method` names a CareerPanel method as text, so the compiler
// does not notice when a method is renamed there and not here.
struct Card {
  const char* name;
  const char* title;
  int picture;  // LocationPictures index
  const char* method;
};

// Carries what each helper needs during one BuildCareerPanel call. It holds references to the
// scene and the panel, so it must not outlive them.
struct Builder {
  Scene& s;
  CareerPanel& panel;
  Sounds sounds;

  // One location card; returns its root. `price` 0: nothing to unlock.
  Object& MakeCard(Object& parent, const Card& card, float x, int price) {
    // The card itself is the button: its caption is empty and the full 400 x 480 area takes the
    // press.
    Object& root = MakeButton(s, sounds, card.name, &parent, "", 20, kLeft, {x, 40.f},
                              {400.f, 480.f}, kButton);
    ButtonOf(root).onClick.AddPersistent(&panel, card.method);
    UIImage& picture = *Box(s, "Picture", &root, kTop, {0.f, -20.f}, {360.f, 260.f}, kWhite)
                            .GetComponent<UIImage>();
    // The picture covers much of the card; as a raycast target it would take the pointer in place
    // of the button beneath it. The badges are switched off below for the same reason.
    picture.raycastTarget = false;
    picture.SetTexture(LocationPictures::ResourceOf(card.picture));
    Label(s, "Title", &root, card.title, 38, kTop, {0.f, -300.f}, {380.f, 60.f},
          TextAnchor::MiddleCenter, kWhite);
    Object& opened = Box(s, "Opened", &root, kBottom, {0.f, 30.f}, {240.f, 60.f}, kOpenBadge);
    Label(s, "OpenedText", &opened, "OPEN", 30, kCentre, {0.f, 0.f}, {220.f, 50.f},
          TextAnchor::MiddleCenter);
    // Sits on the same spot as the "Opened" badge, so normally just one of the two should be
    // active. A price of 5000 gives "LOCKED  5000"; a price of 0 leaves the plain word.
    Object& closed = Box(s, "Closed", &root, kBottom, {0.f, 30.f}, {300.f, 60.f}, kLockedBadge);
    Label(s, "ClosedText", &closed, price > 0 ? "LOCKED  " + std::to_string(price) : "LOCKED", 28,
          kCentre, {0.f, 0.f}, {290.f, 50.f}, TextAnchor::MiddleCenter);
    Object& fresh = Box(s, "New", &root, kTopRight, {-10.f, -10.f}, {100.f, 44.f}, kAccent);
    Label(s, "NewText", &fresh, "NEW", 26, kCentre, {0.f, 0.f}, {90.f, 40.f},
          TextAnchor::MiddleCenter, {0.f, 0.f, 0.f, 1.f});
    Object& selected = Box(s, "Selected", &root, kBottom, {0.f, -16.f}, {400.f, 10.f}, kAccent);
    for (Object* o : {&opened, &closed, &fresh, &selected})
      o->GetComponent<UIImage>()->raycastTarget = false;
    // As the scene starts: open when there is nothing to unlock, else closed until OnLoad.
    opened.SetActive(price == 0);
    closed.SetActive(price > 0);
    fresh.SetActive(false);
    selected.SetActive(false);
    return root;
  }

  // The child must exist under exactly this name: the result of the lookup is dereferenced without
  // a check.
  Object& Find(Object& card, const char* child) {
    return card.GetTransform().Find(child)->GetObject();
  }

  // Makes a toggle with its caption and stores the Toggle in `field`. The caption starts at x +
  // 100, which leaves 20 units after the 80-wide toggle, and both are centred at height 100 (60 +
  // 80 / 2 and 70 + 60 / 2).
  void Switch(Object& parent, const char* name, const char* label, float x, Ref<Toggle>& field,
              bool on) {
    Object& toggle =
        Place(UIFactory::CreateToggle(s, name, &parent, on), kBottomLeft, {x, 60.f}, {80.f, 80.f});
    toggle.GetComponent<UIImage>()->color = kButton;
    Label(s, std::string(name) + "Label", &parent, label, 34, kBottomLeft, {x + 100.f, 70.f},
          {360.f, 60.f}, TextAnchor::MiddleLeft, kLabel);
    field = toggle.GetComponent<Toggle>();
  }
};
}  // namespace

CareerPanel& BuildCareerPanel(Scene& scene, const CareerPanelLinks& links) {
  Object& root = UIFactory::CreateElement(scene, "CareerPanel", links.screen);
  root.GetComponent<RectTransform>()->Stretch();
  CareerPanel& panel = root.AddComponent<CareerPanel>();
  Sounds sounds{links.click, links.hover};
  // The click sound decides for the pair: without it both links are replaced by newly made sounds,
  // even if a hover sound was given. With it, the hover sound may stay null.
  if (!sounds.click) sounds = MakeSounds(scene, &root);
  Builder b{scene, panel, sounds};
  panel.MainMoneyText = links.mainMoneyText;

  // Read before the cards are made, because a price sets both the text of the locked badge and
  // which badge starts active.
  const int mountain = CareerLocations::ByIndex(CareerLocations::kMountain).defaultPrice;
  const int night = CareerLocations::ByIndex(CareerLocations::kNightCity).defaultPrice;
  // Four cards of 400 fill the width of 1760: the last starts at 1360 and ends at the edge, with
  // gaps of 53 or 54 between them. A wider card or a fifth one needs new x values.
  Object& cards = Place(UIFactory::CreateElement(scene, "Locations", &root), kCentre, {0.f, -20.f},
                        {1760.f, 560.f});
  Object& classic =
      b.MakeCard(cards, {"ClassicCard", "CLASSIC", CareerLocations::kClassic, "OnClassic"}, 0.f, 0);
  Object& hills =
      b.MakeCard(cards, {"MountainCard", "GREENLANDS", CareerLocations::kMountain, "OnMountain"},
                 453.f, mountain);
  Object& city = b.MakeCard(
      cards, {"NightCard", "NIGHT CITY", CareerLocations::kNightCity, "OnNightNY"}, 906.f, night);
  Object& online = b.MakeCard(
      cards, {"OnlineCard", "ONLINE", LocationPictures::kOnline, "OnMultiplayer"}, 1360.f, 0);
  // Named after the panel's fields, as the automation driver finds them.
  auto field = [&](Object& card, const char* child, const char* name, Ref<Object>& ref) {
    // The lookup uses the generic name and the next line replaces it, so a badge can be fetched
    // this way only once.
    Object& o = b.Find(card, child);
    o.SetName(name);
    ref = &o;
  };
  // The classic card hands over just its selection bar; its other badges stay as MakeCard left
  // them, open with no price.
  field(classic, "Selected", "Selected_Classic", panel.Selected_Classic);
  field(hills, "Opened", "OpenedMountain", panel.OpenedMountain);
  field(hills, "Closed", "ClosedMountain", panel.ClosedMountain);
  field(hills, "New", "New_Mountain", panel.New_Mountain);
  field(hills, "Selected", "Selected_Mountain", panel.Selected_Mountain);
  field(city, "Opened", "OpenedNightNY", panel.OpenedNightNY);
  field(city, "Closed", "ClosedNightNy", panel.ClosedNightNy);
  field(city, "New", "New_NightNy", panel.New_NightNy);
  field(city, "Selected", "Selected_NightNY", panel.Selected_NightNY);
  field(online, "Opened", "OpenedMultiplayer", panel.OpenedMultiplayer);
  field(online, "Closed", "ClosedMultiplayer", panel.ClosedMultiplayer);
  field(online, "New", "New_Multiplayer", panel.New_Multiplayer);
  field(online, "Selected", "Selected_Multiplayer", panel.Selected_Multiplayer);
  panel.ClosedMultiplayer->SetActive(true);  // OnLoad opens it

  // Drawn with zero alpha, so it is never seen; it exists to be pressed from code through the
  // panel's field.
  Object& multiplayer = UIFactory::CreateButton(scene, "MultiplayerBtn", &root, "", 20);
  multiplayer.GetComponent<UIImage>()->color = vec4(0.f);
  panel.MultiplayerBtn = multiplayer.GetComponent<Button>();

  Object& bottom = Place(UIFactory::CreateElement(scene, "RunOptions", &root), kBottom, {0.f, 40.f},
                         {1760.f, 200.f});
  // Both switches begin in the state given last: free drive off, and the one captioned TRAFFIC on.
  b.Switch(bottom, "FreeDrive_Toogle", "FREE DRIVE", 0.f, panel.FreeDrive_Toogle, false);
  b.Switch(bottom, "NoTraffic_Toogle", "TRAFFIC", 520.f, panel.NoTraffic_Toogle, true);
  panel.CarName = &TextOf(Label(scene, "CarName", &bottom, "", 40, kBottomRight, {0.f, 70.f},
                                {700.f, 60.f}, TextAnchor::MiddleRight, kAccent));

  // The unlock confirmation.
  Object& confirm = UIFactory::CreatePanel(scene, "OpenLocation", &root, kDim);
  Object& box =
      Box(scene, "OpenLocationBox", &confirm, kCentre, {0.f, 0.f}, {900.f, 420.f}, kPanel);
  Label(scene, "OpenLocationTitle", &box, "UNLOCK THIS LOCATION?", 46, kTop, {0.f, -40.f},
        {860.f, 80.f}, TextAnchor::MiddleCenter, kWhite);
  Object& yes = MakeButton(scene, sounds, "YesButton", &box, "YES", 40, kBottomLeft, {60.f, 50.f},
                           {420.f, 120.f}, kAccent);
  ButtonOf(yes).onClick.AddPersistent(&panel, "OnYes_Location");
  // MakeButton names its caption "Text". The panel gets the Text component itself, so the new name
  // does not affect it, but a later search for "Text" under this button would fail.
  Object& yesText = yes.GetTransform().Find("Text")->GetObject();
  yesText.SetName("Yes_OpenLocation");
  panel.Yes_OpenLocation = &TextOf(yesText);
  Object& no = MakeButton(scene, sounds, "NoButton", &box, "NO", 40, kBottomRight, {-60.f, 50.f},
                          {300.f, 120.f});
  // The listener captures a Ref and not a raw pointer, so a press after the dialog is destroyed
  // finds null and does nothing.
  Ref<Object> confirmRef = &confirm;
  ButtonOf(no).onClick.AddListener([confirmRef] {
    if (Object* o = confirmRef.Get()) o->SetActive(false);
  });
  confirm.SetActive(false);
  panel.OpenLocation = &confirm;

  // The loading fade over everything, and the opening sounds.
  Object& loading = UIFactory::CreateLayer(scene, "LoadingPanel", &root);
  // Starts fully transparent as well as inactive, so activating the layer does not show it until
  // its alpha is raised.
  loading.GetComponent<CanvasGroup>()->alpha = 0.f;
  Canvas& over = *loading.GetComponent<Canvas>();  // above the lobby's top bar too
  over.overrideSorting = true;
  over.sortingOrder = 100;
  // Created ahead of the loading screen's own content, as an opaque black backing for it.
  UIFactory::CreatePanel(scene, "LoadingBack", &loading, {0.f, 0.f, 0.f, 1.f});
  LoadingScreen& screen = LoadingScreen::Build(scene, loading);
  screen.Panel = &panel;
  Object& car2 = screen.Picture->GetObject();
  loading.SetActive(false);
  panel.LoadingPanel = &loading;
  panel.car2 = &car2;

  Resources& resources = scene.GetEngine().GetResources();
  const char* fx[3] = {"Sounds/pop", "Sounds/whoosh", "Sounds/ui_confirm"};
  // Paired by index with `fx`: clip 0 goes to FxSound1, clip 2 to FxSound3. The object names count
  // from 1 to match the fields.
  Ref<AudioSource>* fields[3] = {&panel.FxSound1, &panel.FxSound2, &panel.FxSound3};
  for (int i = 0; i < 3; ++i) {
    AudioSourceSettings settings;
    settings.clip = resources.Load<AudioClip>(fx[i]);
    settings.volume = 0.6f;
    *fields[i] = &scene.CreateObject("FxSound" + std::to_string(i + 1), &root)
                      .AddComponent<AudioSource>(settings);
  }
  return panel;
}

}  // namespace gh
