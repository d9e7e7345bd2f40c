// The "Lobby" scene: its screens (garage, settings, career, studio and upgrade shells, the
// title bar, the first-start and rating panels) over the 3D set of LobbySet.cpp.
#include "content/scenes/LobbyScene.h"
#include "content/scenes/LobbyRewards.h"
#include "content/scenes/LobbySet.h"
#include "content/scenes/LobbyWidgets.h"
#include "content/scenes/StudioScreen.h"
#include "content/scenes/UpgradeShop.h"

#include "content/scenes/LobbyIcons.h"
#include "content/scenes/SceneFadeIn.h"
#include "content/scenes/TopBarTitle.h"
#include "content/scenes/drive/CareerPanelBuilder.h"
#include "content/scenes/online/RoomBrowserBuilder.h"
#include "session/CareerPanel.h"

#include <string>
#include <vector>

#include "lobby/ButtonAnim_1.h"
#include "lobby/CameraDragController.h"
#include "lobby/CarManager.h"
#include "lobby/CarsPropertiesUI.h"
#include "lobby/LobbyManager.h"
#include "lobby/SetFocusOnEnable.h"
#include "lobby/UIManager.h"
#include "lobby/UIScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "profile/StarterSettings.h"
#include "settings/Settings.h"
#include "settings/click_sound.h"

namespace gh {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using lobby_scene::BuildCamera;
using lobby_scene::BuildGarageSet;
using lobby_scene::BuildStand;
using lobby_scene::BuildStudioSet;
using lobby_scene::kAccent;
using lobby_scene::kWhite;
using lobby_scene::Lobby;

using ui::ButtonOf;
using ui::CaptionOf;
using ui::kBottom, ui::kBottomLeft, ui::kBottomRight, ui::kCentre, ui::kLeft, ui::kRight;
using ui::kTop, ui::kTopLeft, ui::kTopRight;
using ui::Label;
using ui::Place;
using ui::RectOf;
using ui::TextOf;
constexpr vec4 kPanel = ui::kGaragePanel;
constexpr vec4 kButton = ui::kGarageButton;
constexpr vec4 kDim = ui::kGarageDim;
using ui::kLabel;

// A button with press feedback and the interface's click and hover sounds.
Object& MakeButton(Lobby& l, std::string name, Object* parent, std::string label, int fontSize,
                   vec4 colour = kButton) {
  // The click and hover sounds come out of `l`, so BuildSounds has to run before the first button
  // is made.
  return ui::MakeButton(*l.scene, lobby_scene::SoundsOf(l), std::move(name), parent,
                        std::move(label), fontSize, colour);
}

// --- the user interface

void BuildSounds(Lobby& l) {
  // Both sources sit on one object outside the canvas, so hiding a screen does not switch off the
  // object its click is playing from.
  Scene& s = *l.scene;
  Object& sounds = s.CreateObject("UISounds");
  l.clickSound = &ui::MakeSound(s, "Click", &sounds, "Sounds/click", 0.8f);
  l.hoverSound = &ui::MakeSound(s, "Hover", &sounds, "Sounds/slider_tick", 0.35f);
}

// The returned component is what buttons bind their "Open" to; its object is the parent for the
// screen's content.
UIScreen& MakeScreen(Lobby& l, std::string name, Object& parent) {
  Object& o = UIFactory::CreateLayer(*l.scene, std::move(name), &parent);
  return o.AddComponent<UIScreen>();
}

// An icon at a button's left end, the label moved over to make room.
void WithIcon(Object& button, LobbyIcon icon) {
  // Works from the button's sizeDelta, so the button must be placed before this is called. For the
  // paint studio key, 100 high, the icon is 55 square and starts 20 from the left; the label then
  // begins at 75, just where the icon ends, and stops 10 short of the right end.
  Scene& s = button.GetScene();
  const float h = RectOf(button).sizeDelta.y;
  Object& image = Place(UIFactory::CreateImage(s, "Icon", &button, kWhite), kLeft, {h * 0.2f, 0.f},
                        glm::vec2(h * 0.55f));
  image.GetComponent<UIImage>()->SetTexture("", PaintLobbyIcon(icon));
  // The icon lies on top of the button, so it must not catch touches meant for the button.
  image.GetComponent<UIImage>()->raycastTarget = false;
  // The caption is found by its child name "Text". Without such a child the icon is still added
  // and nothing is moved.
  if (Transform* text = button.GetTransform().Find("Text"))
    RectOf(text->GetObject()).Stretch({h * 0.75f, 0.f}, {h * 0.1f, 0.f});
}

// The title bar shown over every screen: title, coins and the settings and back keys.
void BuildHud(Lobby& l, Object& canvas) {
  Scene& s = *l.scene;
  Object& bar = UIFactory::CreateImage(s, "TopBar", &canvas, kPanel);
  // The anchors span the canvas's full width, so a sizeDelta of 0 in x means exactly as wide as
  // the canvas. The pivot at the top edge makes the 110 units of height hang downwards from it.
  RectOf(bar).anchorMin = {0.f, 1.f};
  RectOf(bar).anchorMax = {1.f, 1.f};
  RectOf(bar).pivot = {0.5f, 1.f};
  RectOf(bar).sizeDelta = {0.f, 110.f};
  Object& garageText =
      Place(Label(s, "GarageText", &bar, "GARAGE", 54), kLeft, {160.f, 0.f}, {600.f, 90.f});
  Object& backText =
      Place(Label(s, "BackText", &bar, "BACK", 54), kLeft, {160.f, 0.f}, {600.f, 90.f});
  // GARAGE and BACK occupy the same spot, so one of them has to be hidden. The bar starts on the
  // garage, and the lobby manager gets both references to switch them.
  backText.SetActive(false);
  l.lobby->GarageText = &garageText;
  l.lobby->BackText = &backText;

  Object& back =
      Place(MakeButton(l, "BackButton", &bar, "<", 60), kLeft, {20.f, 0.f}, {110.f, 90.f});
  ButtonOf(back).onClick.AddPersistent(l.screens, "OnBackButtonPressed");

  Object& coins = Place(UIFactory::CreateImage(s, "Coins", &bar, {0.f, 0.f, 0.f, 0.45f}), kRight,
                        {-30.f, 0.f}, {360.f, 80.f});
  Object& coin = Place(UIFactory::CreateImage(s, "CoinIcon", &coins, kAccent), kLeft, {16.f, 0.f},
                       {52.f, 52.f});
  coin.GetComponent<UIImage>()->SetTexture("", PaintLobbyIcon(LobbyIcon::Coin));
  Object& money = Place(Label(s, "MainMoneyText", &coins, "0", 46, TextAnchor::MiddleRight), kRight,
                        {-24.f, 0.f}, {260.f, 70.f});
  // Not just for the title bar: BuildInterface passes this text to the career panel and
  // BuildLobbyRewards passes it to AdLobby, so both have to come after this.
  l.lobby->MainMoneyText = &TextOf(money);

  Object& gear = Place(MakeButton(l, "SettingsButton", &bar, "SETTINGS", 34), kRight, {-410.f, 0.f},
                       {260.f, 80.f});
  WithIcon(gear, LobbyIcon::Settings);
  // Two listeners on one click: the screen's own Open, then the lobby manager's handler for that
  // screen. The studio, upgrade and drive keys of the garage are wired in the same pair, and a new
  // screen key needs both.
  ButtonOf(gear).onClick.AddPersistent(l.settingsScreen, "Open");
  ButtonOf(gear).onClick.AddPersistent(l.lobby, "OnSettingsScreen");
}

// A label and its value across a panel, inside its 30-unit margins.
Object& StatLine(Lobby& l, Object& panel, const char* line, const char* label, const char* value,
                 float y, Ref<Text>& target) {
  // `value` is the name of the text object, not what it shows; the text starts as "-" until
  // something writes to it through `target`. `y` is measured from the panel's top, so rows further
  // down have larger negative values.
  Scene& s = *l.scene;
  // The panel must already have its size. The 500-wide statistics panel gives a row of 440, split
  // into 220 for the label and 220 for the value; the 460-wide records panel gives 400 and leaves
  // 180 for the value.
  const float width = RectOf(panel).sizeDelta.x - 60.f;
  Object& row =
      Place(UIFactory::CreateElement(s, line, &panel), kTopLeft, {30.f, y}, {width, 60.f});
  Place(Label(s, "Label", &row, label, 30, TextAnchor::MiddleLeft, kLabel), kLeft, {0.f, 0.f},
        {220.f, 60.f});
  Object& v = Place(Label(s, value, &row, "-", 38, TextAnchor::MiddleRight), kRight, {0.f, 0.f},
                    {width - 220.f, 60.f});
  target = &TextOf(v);
  return row;
}

// Fills the garage screen and, along the way, hands its texts and buttons to the LobbyManager and
// the CarManager, which work on them later. Its keys bind to the studio, upgrade and career
// screens, so those must exist even though their content may still be missing.
void BuildGarageScreen(Lobby& l, UIScreen& screen) {
  Scene& s = *l.scene;
  Object& root = screen.GetObject();
  LobbyManager& lobby = *l.lobby;
  CarManager& garage = *l.garage;

  // Statistics of the car on show, left.
  Object& stats = Place(UIFactory::CreateImage(s, "CarsProperties", &root, kPanel), kTopLeft,
                        {40.f, -140.f}, {500.f, 350.f});
  CarsPropertiesUI& ui = stats.AddComponent<CarsPropertiesUI>();
  Place(Label(s, "Title", &stats, "PERFORMANCE", 30, TextAnchor::MiddleLeft, kAccent), kTopLeft,
        {30.f, -20.f}, {460.f, 50.f});
  // Each call sets two fields at once: the returned row goes to the Obj_ field, and the value's
  // text goes to the field passed last.
  ui.Obj_Engine = &StatLine(l, stats, "Obj_Engine", "ENGINE", "Engine", -85.f, ui.Engine);
  ui.Obj_Speed = &StatLine(l, stats, "Obj_Speed", "TOP SPEED", "Speed", -155.f, ui.Speed);
  ui.Obj_Steering =
      &StatLine(l, stats, "Obj_Steering", "STEERING", "Steering", -225.f, ui.Steering);
  ui.Obj_Brake = &StatLine(l, stats, "Obj_Brake", "BRAKES", "Brake", -295.f, ui.Brake);
  // Has to follow the four StatLine calls, since it copies the row references they have just
  // filled.
  ui.AllTexts = {ui.Obj_Engine, ui.Obj_Speed, ui.Obj_Steering, ui.Obj_Brake};
  lobby.CarsProperties = &stats;
  garage.CarsPropertiesUI_Script = &ui;

  // Distance records, right.
  Object& records = Place(UIFactory::CreateImage(s, "DistanceRecords", &root, kPanel), kTopRight,
                          {-40.f, -140.f}, {460.f, 350.f});
  Place(Label(s, "Title", &records, "DISTANCE", 30, TextAnchor::MiddleLeft, kAccent), kTopLeft,
        {30.f, -20.f}, {400.f, 50.f});
  // One line of the distance table. `target` points at the lobby manager's own field, so StatLine
  // writes the new text straight into it.
  struct Record {
    const char* line;
    const char* label;
    const char* text;
    Ref<Text>* target;
  };
  const Record rows[] = {
      {"Total", "TOTAL", "TotalDistanceText", &lobby.TotalDistanceText},
      {"Classic", "CLASSIC", "ClassicDistanceText", &lobby.ClassicDistanceText},
      {"Mountain", "MOUNTAIN", "MountaindistanceText", &lobby.MountaindistanceText},
      {"NightCity", "NIGHT CITY", "NYnightDistanceText", &lobby.NYnightDistanceText},
  };
  // The rows land at -85, -155, -225 and -295, level with the statistics on the other side.
  for (int i = 0; i < 4; ++i)
    StatLine(l, records, rows[i].line, rows[i].label, rows[i].text, -85.f - 70.f * i,
             *rows[i].target);

  // The car's name and the paging keys.
  Object& name = Place(Label(s, "CarNameText", &root, "", 64, TextAnchor::MiddleCenter), kBottom,
                       {0.f, 190.f}, {1000.f, 90.f});
  // The label starts out empty and is handed to the CarManager, as the name depends on the car on
  // show.
  garage.CarNameText = &TextOf(name);
  // The paging keys mirror each other about the middle of the screen and call OnPrev and OnNext on
  // the CarManager.
  Object& prev = Place(MakeButton(l, "PreviousCarButton", &root, "<", 80), kCentre, {-790.f, -80.f},
                       {130.f, 150.f});
  ButtonOf(prev).onClick.AddPersistent(&garage, "OnPrev");
  Object& next = Place(MakeButton(l, "NextCarButton", &root, ">", 80), kCentre, {790.f, -80.f},
                       {130.f, 150.f});
  ButtonOf(next).onClick.AddPersistent(&garage, "OnNext");

  // Studio, upgrades and on to the career panel, along the bottom.
  Object& studio = Place(MakeButton(l, "StudioButton", &root, "PAINT STUDIO", 36), kBottomLeft,
                         {40.f, 40.f}, {360.f, 100.f});
  ButtonOf(studio).onClick.AddPersistent(l.studioScreen, "Open");
  ButtonOf(studio).onClick.AddPersistent(&lobby, "OnStudio");
  // The bottom row is shared with LobbyRewards.cpp. This key ends at 740, the daily gift key runs
  // from 770 to 1070 and the free coins key from 1090 to 1470, so changing a width here means
  // moving those as well.
  Object& upgrade = Place(MakeButton(l, "UpgradeButton", &root, "UPGRADES", 36), kBottomLeft,
                          {420.f, 40.f}, {320.f, 100.f});
  ButtonOf(upgrade).onClick.AddPersistent(l.upgradeScreen, "Open");
  ButtonOf(upgrade).onClick.AddPersistent(&lobby, "OnUpgrade");
  Object& drive = Place(MakeButton(l, "NextButton", &root, "DRIVE", 48, kAccent), kBottomRight,
                        {-40.f, 40.f}, {380.f, 110.f});
  // The drive key has the bright accent colour, so its caption and its icon are dark instead of
  // white.
  CaptionOf(drive).color = {0.05f, 0.05f, 0.05f, 1.f};
  Object& icon = Place(UIFactory::CreateImage(s, "NextIcon", &drive, {0.05f, 0.05f, 0.05f, 1.f}),
                       kRight, {-30.f, 0.f}, {60.f, 60.f});
  icon.GetComponent<UIImage>()->SetTexture("", PaintLobbyIcon(LobbyIcon::Drive));
  icon.GetComponent<UIImage>()->raycastTarget = false;
  // Called only now because both buttons have their final size from Place.
  WithIcon(studio, LobbyIcon::Studio);
  WithIcon(upgrade, LobbyIcon::Upgrade);
  ButtonOf(drive).onClick.AddPersistent(l.careerScreen, "Open");
  ButtonOf(drive).onClick.AddPersistent(&lobby, "OnCareer");
  // The CarManager gets the objects of the studio and upgrade keys, but the Button component of
  // the drive key, together with that key's icon.
  garage.StudioButton = &studio;
  garage.UpgradeButton = &upgrade;
  garage.NextIcon = &icon;
  garage.NextButton = &ButtonOf(drive);
}

// A row of four choices of the settings screen.
void ChoiceRow(Lobby& l, Object& panel, const char* title, const char* buttonName,
               const char* const (&labels)[4], float y, const char* method,
               std::array<Ref<Button>, 4>& row, Settings& settings) {
  // Builds a title with four equal buttons 80 units below it. `labels` is a reference to an array
  // of exactly four, so a shorter or longer list does not compile.
  Scene& s = *l.scene;
  Place(Label(s, std::string(title) + "Title", &panel, title, 34, TextAnchor::MiddleLeft, kAccent),
        kTopLeft, {60.f, y}, {800.f, 60.f});
  for (int i = 0; i < 4; ++i) {
    // The buttons start at 60, 360, 660 and 960 and are 280 wide, so the last ends at 1240 inside
    // the 1320-wide panel.
    Object& b = Place(MakeButton(l, buttonName + std::to_string(i), &panel, labels[i], 30),
                      kTopLeft, {60.f + 300.f * static_cast<float>(i), y - 80.f}, {280.f, 90.f});
    b.GetComponent<UIImage>()->color = Settings::kRowColour;
    // The index is both the argument passed to `method` and the position in `row`, so the settings
    // component can tell which button belongs to which choice. Reordering the labels therefore
    // changes what each choice means.
    ButtonOf(b).onClick.AddPersistent(&settings, method, i);
    row[static_cast<std::size_t>(i)] = &ButtonOf(b);
  }
}

// Builds the panel with its Settings component and gives the component the controls it works on.
// The rows are spaced by hand: the controls' buttons end at -210 before the graphics title at
// -250, and the graphics buttons end at -420 before the driving title at -460.
void BuildSettingsScreen(Lobby& l, UIScreen& screen) {
  Scene& s = *l.scene;
  Object& panel = Place(UIFactory::CreateImage(s, "SettingsPanel", &screen.GetObject(), kPanel),
                        kCentre, {0.f, -40.f}, {1320.f, 760.f});
  Settings& settings = panel.AddComponent<Settings>();
  static const char* const kControls[4] = {"WHEEL", "BUTTONS", "TILT", "JOYSTICK"};
  static const char* const kGraphics[4] = {"LOW", "MEDIUM", "HIGH", "ULTRA"};
  ChoiceRow(l, panel, "CONTROLS", "ControllButton", kControls, -40.f, "OnControlls",
            settings.ControllButtons, settings);
  ChoiceRow(l, panel, "GRAPHICS", "GraphicButton", kGraphics, -250.f, "OnGraphics",
            settings.GraphicButtons, settings);
  Place(Label(s, "DrivingTitle", &panel, "DRIVING", 34, TextAnchor::MiddleLeft, kAccent), kTopLeft,
        {60.f, -460.f}, {800.f, 60.f});
  Object& drift = Place(MakeButton(l, "DriftButton", &panel, "DRIFT", 34), kTopLeft, {60.f, -540.f},
                        {400.f, 90.f});
  // The colour for "off" is only the starting look; the button and its caption are handed to
  // Settings below so that it can change them.
  drift.GetComponent<UIImage>()->color = Settings::kToggleOff;
  ButtonOf(drift).onClick.AddPersistent(&settings, "OnDriftButton");
  settings.DriftButton = &drift;
  // The caption is found by path and used at once, so this needs both the name "DriftButton" given
  // above and the "Text" child that a made button carries.
  settings.DriftText = &TextOf(*s.Find("DriftButton/Text"));
  Object& privacy = Place(MakeButton(l, "PrivacyButton", &panel, "PRIVACY POLICY", 28),
                          kBottomRight, {-380.f, 40.f}, {320.f, 80.f});
  ButtonOf(privacy).onClick.AddPersistent(&settings, "OpenPrivacyURL");
  Object& terms = Place(MakeButton(l, "TermsButton", &panel, "TERMS OF USE", 28), kBottomRight,
                        {-40.f, 40.f}, {320.f, 80.f});
  ButtonOf(terms).onClick.AddPersistent(&settings, "OpenTermsURL");
  // Looked up by name at this moment, so the objects have to be in the scene before the interface
  // is built.
  settings.HighReflection = s.Find("HighReflection");
  settings.LowReflection = s.Find("LowReflection");
  l.lobby->Settings_Script = &settings;
}

// Screens whose panels come with their own features; the lobby already switches the set.
void BuildScreenShell(Lobby& l, UIScreen& screen, const char* title) {
  // Adds just a title. The career screen uses it and receives the rest of its content later, from
  // BuildCareerPanel.
  Place(Label(*l.scene, "Title", &screen.GetObject(), title, 60, TextAnchor::MiddleCenter), kTop,
        {0.f, -165.f}, {1200.f, 90.f});
}

// A page fills its whole card, so that a step of the panel can be shown or hidden through one
// object.
Object& Page(Scene& s, const char* name, Object& panel) {
  Object& page = UIFactory::CreateElement(s, name, &panel);
  RectOf(page).Stretch();
  return page;
}

// The first-start panel: age, then name.
void BuildStarterPanel(Lobby& l, Object& canvas) {
  // Builds both steps on one card and leaves the flow between them to StarterSettings, which gets
  // references to the fields, pages, buttons and hint. The age page is visible first, the name
  // page hidden.
  Scene& s = *l.scene;
  Object& overlay = UIFactory::CreateLayer(s, "StarterSettingPanel", &canvas);
  overlay.GetComponent<Canvas>()->overrideSorting = true;
  // Above the gifts panel (8) and the rating panel (10), so neither can cover the first-start
  // questions; the advertisement notices (30) stay on top.
  overlay.GetComponent<Canvas>()->sortingOrder = 20;
  UIFactory::CreatePanel(s, "Dim", &overlay, kDim);
  Object& card = Place(UIFactory::CreateImage(s, "Card", &overlay, {0.07f, 0.08f, 0.1f, 0.97f}),
                       kCentre, {0.f, 0.f}, {1000.f, 620.f});
  Place(Label(s, "Welcome", &card, "WELCOME TO THE GARAGE", 56, TextAnchor::MiddleCenter, kAccent),
        kTop, {0.f, -80.f}, {900.f, 90.f});
  StarterSettings& starter = overlay.AddComponent<StarterSettings>();

  Object& agePage = Page(s, "AgePage", card);
  Place(Label(s, "AgeLabel", &agePage, "How old are you?", 40, TextAnchor::MiddleCenter), kCentre,
        {0.f, 90.f}, {900.f, 70.f});
  Object& age = Place(UIFactory::CreateInputField(s, "AgeField", &agePage, "Age", 44), kCentre,
                      {0.f, -10.f}, {300.f, 96.f});
  InputField& ageField = *age.GetComponent<InputField>();
  // Whole numbers of at most three characters. The field limits just the form of the input; it
  // would still take 999, so the range is a matter for OnAgeNext.
  ageField.contentType = ContentType::IntegerNumber;
  ageField.characterLimit = 3;
  age.AddComponent<SetFocusOnEnable>().inputField = &ageField;
  Object& next = Place(MakeButton(l, "NextBtn", &agePage, "NEXT", 44, kAccent), kBottom,
                       {0.f, 60.f}, {340.f, 100.f});
  ButtonOf(next).onClick.AddPersistent(&starter, "OnAgeNext");
  // Both NEXT and START begin hidden, so neither step can be confirmed right away; StarterSettings
  // holds the references to show them.
  next.SetActive(false);

  Object& namePage = Page(s, "NamePage", card);
  Place(Label(s, "NameLabel", &namePage, "Pick your driver name", 40, TextAnchor::MiddleCenter),
        kCentre, {0.f, 90.f}, {900.f, 70.f});
  Object& name =
      Place(UIFactory::CreateInputField(s, "NameField", &namePage, "3 to 15 letters", 44), kCentre,
            {0.f, -10.f}, {600.f, 96.f});
  InputField& nameField = *name.GetComponent<InputField>();
  // Enforces the upper limit named in the placeholder. The lower limit of 3 is not checked by the
  // field.
  nameField.characterLimit = 15;
  name.AddComponent<SetFocusOnEnable>().inputField = &nameField;
  Object& start = Place(MakeButton(l, "NextBtn2", &namePage, "START", 44, kAccent), kBottom,
                        {0.f, 60.f}, {340.f, 100.f});
  ButtonOf(start).onClick.AddPersistent(&starter, "StartFn");
  start.SetActive(false);
  namePage.SetActive(false);

  // Placed on the card and not on a page, so the same line can serve both steps and stays when the
  // pages change.
  Object& hint =
      Place(Label(s, "HintText", &card, "", 30, TextAnchor::MiddleCenter, {1.f, 0.45f, 0.35f, 1.f}),
            kBottom, {0.f, 175.f}, {900.f, 50.f});
  hint.SetActive(false);

  starter.AgeField = &ageField;
  starter.NameField = &nameField;
  starter.AgePage = &agePage;
  starter.NamePage = &namePage;
  starter.NextBtn = &next;
  starter.NextBtn2 = &start;
  starter.HintText = &TextOf(hint);
  overlay.SetActive(false);  // the lobby shows it while the profile is missing
  l.lobby->StarterSettingPanel = &overlay;
}

// Builds the question with its two answers. The panel starts hidden and is handed to the lobby
// manager, which also handles the RATE key.
void BuildRatePanel(Lobby& l, Object& canvas) {
  Scene& s = *l.scene;
  Object& overlay = UIFactory::CreateLayer(s, "RateGamePanel", &canvas);
  overlay.GetComponent<Canvas>()->overrideSorting = true;
  overlay.GetComponent<Canvas>()->sortingOrder = 10;
  UIFactory::CreatePanel(s, "Dim", &overlay, kDim);
  Object& card = Place(UIFactory::CreateImage(s, "Card", &overlay, {0.07f, 0.08f, 0.1f, 0.97f}),
                       kCentre, {0.f, 0.f}, {900.f, 460.f});
  Place(Label(s, "Question", &card, "Enjoying the garage?", 52, TextAnchor::MiddleCenter), kTop,
        {0.f, -90.f}, {800.f, 80.f});
  Place(Label(s, "Ask", &card, "A rating helps us build more cars.", 32, TextAnchor::MiddleCenter,
              kLabel),
        kTop, {0.f, -180.f}, {800.f, 60.f});
  // The listeners below copy this Ref, not the local reference, and check it on each click, so
  // they stay valid after this function returns.
  Ref<Object> panel = &overlay;
  Object& rate = Place(MakeButton(l, "RateButton", &card, "RATE", 40, kAccent), kBottom,
                       {-190.f, 50.f}, {320.f, 100.f});
  ButtonOf(rate).onClick.AddPersistent(l.lobby, "OnRate");
  Object& later = Place(MakeButton(l, "LaterButton", &card, "LATER", 40), kBottom, {190.f, 50.f},
                        {320.f, 100.f});
  // Both keys close the panel. RATE already has OnRate bound, so it does that first and then
  // closes; LATER does nothing else.
  for (Object* b : {&rate, &later})
    ButtonOf(*b).onClick.AddListener([panel] {
      if (Object* p = panel.Get()) p->SetActive(false);
    });
  overlay.SetActive(false);
  l.lobby->RateGamePanel = &overlay;
}

// Creates the canvas and everything on it, in an order set by what each part reads from `l`: first
// the screens, then their contents, then the title bar, then the panels that need the coin text.
// The 3D set has to be finished before, as some of its objects are looked up by name.
void BuildInterface(Lobby& l) {
  Scene& s = *l.scene;
  Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
  // Behind every screen: the invisible area the player drags to turn the camera.
  Object& drag = UIFactory::CreatePanel(s, "CameraDragArea", &canvas, vec4(0.f));
  CameraDragController& dragArea = drag.AddComponent<CameraDragController>();
  // The particles are optional: without an object of that name the drag area simply gets no
  // particle system.
  if (auto* ps = s.Find("GarageParticles"))
    dragArea.GaragePS.push_back(ps->GetComponent<ParticleSystem>());

  Object& screensRoot = UIFactory::CreateElement(s, "Screens", &canvas);
  RectOf(screensRoot).Stretch();
  // The manager and all five screens are made before any content, because the garage's keys point
  // at the other screens and the title bar points at the manager and the settings screen.
  l.screens = &screensRoot.AddComponent<UIManager>();
  l.garageScreen = &MakeScreen(l, "garageScreen", screensRoot);
  l.settingsScreen = &MakeScreen(l, "SettingsScreen", screensRoot);
  l.careerScreen = &MakeScreen(l, "CareerScreen", screensRoot);
  l.studioScreen = &MakeScreen(l, "StudioScreen", screensRoot);
  l.upgradeScreen = &MakeScreen(l, "UpgradeScreen", screensRoot);
  l.screens->mainScreen = l.garageScreen;
  l.lobby->garageScreen = l.garageScreen;

  BuildGarageScreen(l, *l.garageScreen);
  BuildSettingsScreen(l, *l.settingsScreen);
  BuildScreenShell(l, *l.careerScreen, "CHOOSE A LOCATION");
  BuildStudioScreen(l, *l.studioScreen);
  // The upgrades are named in the title bar (TopBarTitle).
  l.lobby->Upgrade_Script = &BuildUpgradeShop(l, *l.upgradeScreen);
  BuildHud(l, canvas);
  // The studio and upgrades are named in the title bar.
  TopBarTitle& title = s.Find("TopBar")->AddComponent<TopBarTitle>();
  // GarageText is set by BuildHud, so this must stay behind that call.
  title.Title = l.lobby->GarageText.Get()->GetComponent<Text>();
  title.Studio = l.studioScreen;
  title.Upgrade = l.upgradeScreen;
  // The career panel needs the coin display, which the HUD has just made.
  CareerPanel& career = BuildCareerPanel(
      s, {&l.careerScreen->GetObject(), l.lobby->MainMoneyText.Get(), l.clickSound, l.hoverSound});
  // The lobby manager and the CarManager share the same career panel.
  l.lobby->CareerPanel_Script = &career;
  l.garage->CareerPanel_Script = &career;
  // The online card opens the room browser.
  UIScreen& online = MakeScreen(l, "MultiplayerScreen", screensRoot);
  BuildRoomBrowser(s, {&online.GetObject(), l.garage, l.clickSound, l.hoverSound});
  online.GetObject().SetActive(false);  // connects only once the player opens it
  // The online screen is made after the career panel, so its opening is bound here, once both
  // exist. If the career panel has no multiplayer button, the binding is left out.
  if (Button* open = career.MultiplayerBtn.Get()) open->onClick.AddPersistent(&online, "Open");
  BuildRatePanel(l, canvas);
  BuildStarterPanel(l, canvas);
  // Needs the garage screen and the title bar's coin text, both in place by now.
  lobby_scene::BuildLobbyRewards(l, canvas);
  SceneFadeIn::Build(s, canvas);
}

}  // namespace

// Registers the two skies under their resource names. BuildLobbyScene loads "Skies/Sky1" by name,
// so this has to be called on the engine's resources before the scene is built. The gradients are
// made inside the callbacks, not at registration.
void RegisterLobbyResources(Resources& resources) {
  resources.Register("Skies/Sky1", [](std::string_view) -> std::shared_ptr<Asset> {
    return Material::GradientSky(lobby_scene::kGarageSky[0], lobby_scene::kGarageSky[1],
                                 lobby_scene::kGarageSky[2], "Garage Sky");
  });
  resources.Register("Skies/Sky2", [](std::string_view) -> std::shared_ptr<Asset> {
    return Material::GradientSky({0.82f, 0.84f, 0.88f, 1.f}, {0.93f, 0.94f, 0.95f, 1.f},
                                 {0.7f, 0.71f, 0.73f, 1.f}, "Studio Sky");
  });
}

// Builds the lobby from the controllers outwards: managers first, then lighting and the set, then
// the camera and the interface.
void BuildLobbyScene(Scene& scene) {
  // Passes pointers from one builder to the next and ends with this function. Listeners and
  // components must therefore keep Refs or pointers to the objects themselves, never a reference
  // to `l`.
  Lobby l;
  l.scene = &scene;
  Object& controllers = scene.CreateObject("LobbyManager");
  l.lobby = &controllers.AddComponent<LobbyManager>();
  l.garage = &scene.CreateObject("CarManager").AddComponent<CarManager>();
  // The managers are created and linked before anything else, since the later builders write their
  // references into them.
  l.lobby->CarManager_Script = l.garage;

  RenderSettings& look = scene.System<RenderSettings>();
  look.SetSkybox(scene.GetEngine().GetResources().Load<Material>("Skies/Sky1"));
  look.SetAmbientMode(AmbientMode::Flat);
  look.SetAmbientLight({0.3f, 0.31f, 0.34f, 1.f});
  look.SetFogColor({0.8f, 0.81f, 0.84f, 1.f});
  look.SetFogMode(FogMode::Linear);

  Object& world = scene.CreateObject("Set");
  BuildSounds(l);
  BuildStand(l, world);  // its lights light the garage room once
  BuildGarageSet(l, world);
  BuildStudioSet(l, world);
  BuildCamera(l);
  // Comes last because it searches the scene for objects by name, such as the garage particles and
  // the two reflections, and would not find what is made after it.
  BuildInterface(l);
}

}  // namespace gh
