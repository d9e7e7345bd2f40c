/*
 * Builds the driving screen under one canvas and connects it to the components that run it.
 * BuildDrivingUi creates the root with GameCanvas, the touch buttons and the screen layout, then a
 * Builder adds the HUD, pause menu, results, missing-car notice and loading screen in that order.
 * Each step stores its objects in three kinds of place: the component that shows them, the layout
 * that positions them, and the caller's DrivingUiLinks. The overlays are built in full and left
 * inactive until needed. Positions given here to objects the layout also holds are replaced when
 * it first runs.
 */
#include "content/scenes/drive/DrivingUi.h"

#include <algorithm>
#include <string>

#include "content/scenes/LobbyWidgets.h"
#include "content/scenes/SceneFadeIn.h"
#include "content/scenes/drive/DrivingScreenLayout.h"
#include "content/scenes/drive/LoadingScreen.h"
#include "content/scenes/drive/LocationPictures.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "platform/vehicle/ControlIcons.h"
#include "platform/vehicle/VehicleMobileButtons.h"
#include "session/DrivingHud.h"
#include "session/GameCanvas.h"
#include "session/GameFinish.h"
#include "session/GameManager.h"
#include "session/ScoreCounter.h"
#include "session/SpeedUi.h"
#include "session/TrafficAmount.h"
#include "settings/Settings.h"

namespace gh {

namespace {
using namespace ui;

// For the leading zeros of the speedometer, which stay visible but recede behind the real speed.
constexpr vec4 kFaded{1.f, 1.f, 1.f, 0.18f};
constexpr vec4 kNitro{0.2f, 0.75f, 1.f, 1.f};

// Clear in the middle, brightening towards the screen's edges.
std::shared_ptr<Texture> EdgeGlow() {
  // Every pixel is white and only the alpha varies, so the image's own colour can tint the glow.
  Image image(128, 72, {255, 255, 255, 0});
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const glm::vec2 d{(x + 0.5f) / image.Width() * 2.f - 1.f,
                        (y + 0.5f) / image.Height() * 2.f - 1.f};
      // The larger of the two distances makes the clear area a rectangle that follows the screen's
      // shape, where a true distance would make an ellipse.
      const float edge = std::max(std::abs(d.x), std::abs(d.y));
      // The inner 72 per cent stays clear. From there the squared ramp rises softly: at an edge
      // value of 0.86, a is 0.5 and the alpha 50; at the border it approaches 200.
      const float a = std::clamp((edge - 0.72f) / 0.28f, 0.f, 1.f);
      image.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * a * 200.f)});
    }
  auto texture = std::make_shared<Texture>(std::move(image), "Nitro Glow");
  // Clamped so that filtering at the border does not blend in the opposite edge.
  texture->SetWrap(TextureWrap::Clamp);
  return texture;
}

Object& Group(Object& o, float alpha) {
  o.AddComponent<CanvasGroup>().alpha = alpha;
  return o;
}

// Shared state of one BuildDrivingUi call. The pointers start null but are all set before the
// first step runs, and the steps use them without checks.
struct Builder {
  Scene& s;
  DrivingUiLinks& links;
  Sounds sounds;
  GameCanvas* canvas = nullptr;
  Object* root = nullptr;
  DrivingScreenLayout* layout = nullptr;

  // A 1920 x 1080 design inside a full-screen panel, scaled to the safe area.
  Object& Frame(Object& panel, const char* name) {
    Object& frame = UIFactory::CreateElement(s, name, &panel);
    frame.GetComponent<RectTransform>()->Place(kCentre, {0.f, 0.f}, {1920.f, 1080.f});
    return frame;
  }

  // Everything of the run hangs under one CanvasGroup, so the layout can hide it with a single
  // alpha. Needs links.counter and links.manager to be set.
  void Hud() {
    Object& hud = UIFactory::CreateElement(s, "Hud", root);
    hud.GetComponent<RectTransform>()->Stretch();
    layout->HudGroup = &hud.AddComponent<CanvasGroup>();
    canvas->Hud = &hud;
    ScoreCounter& counter = *links.counter;

    // Score, top left: a career run's own.
    Object& score = Box(s, "ScorePanel", &hud, kTopLeft, {30.f, -30.f}, {420.f, 150.f}, kPanel);
    Label(s, "ScoreLabel", &score, "SCORE", 30, kTopLeft, {24.f, -12.f}, {360.f, 44.f},
          TextAnchor::MiddleLeft, kLabel);
    counter.ScoreText = &TextOf(Label(s, "ScoreText", &score, "0", 64, kBottomLeft, {24.f, 14.f},
                                      {372.f, 80.f}, TextAnchor::MiddleLeft, kAccent));
    // The panel goes into the career list and its free-drive counterpart into the other, so the
    // game manager can show the one that suits the run.
    links.careerObjects.push_back(&score);
    layout->ScorePanel = &score;
    Object& free = Box(s, "FreeDrivePanel", &hud, kTopLeft, {30.f, -30.f}, {420.f, 90.f}, kPanel);
    Label(s, "FreeDriveText", &free, "FREE DRIVE", 44, kCentre, {0.f, 0.f}, {400.f, 80.f},
          TextAnchor::MiddleCenter, kAccent);
    // Hidden at first because it lies over the score panel's place; career is the starting look.
    free.SetActive(false);
    links.freeDriveObjects.push_back(&free);
    layout->FreeDrivePanel = &free;

    // Near-miss pop-ups either side of the car.
    for (const char* side : {"Left", "Right"}) {
      // The side's name also builds the object names, and its first letter picks the matching
      // counter and layout fields, so both pop-ups come from the same lines.
      const bool left = side[0] == 'L';
      Object& popUp = Box(s, std::string(side) + "CounterGO", &hud, left ? kLeft : kRight,
                          {left ? 160.f : -160.f, 120.f}, {300.f, 110.f}, {0.f, 0.f, 0.f, 0.35f});
      Label(s, "NearMissLabel", &popUp, "NEAR MISS", 26, kTop, {0.f, -8.f}, {280.f, 36.f},
            TextAnchor::MiddleCenter, kLabel);
      Text& text = TextOf(Label(s, std::string(side) + "CounterText", &popUp, "+0", 56, kBottom,
                                {0.f, 6.f}, {280.f, 66.f}, TextAnchor::MiddleCenter, kAccent));
      // Each pop-up starts hidden; the score counter holds both the object to show and the text to
      // fill.
      popUp.SetActive(false);
      (left ? counter.LeftCounterGO : counter.RightCounterGO) = &popUp;
      (left ? counter.LeftCounterText : counter.RightCounterText) = &text;
      (left ? layout->LeftPopUp : layout->RightPopUp) = &popUp;
    }

    Object& lives = Box(s, "UnlimitedLives", &hud, kTop, {0.f, -30.f}, {360.f, 64.f}, kPanel);
    Label(s, "LivesText", &lives, "UNLIMITED LIVES", 30, kCentre, {0.f, 0.f}, {340.f, 56.f},
          TextAnchor::MiddleCenter, kWhite);
    lives.SetActive(false);
    canvas->UnlimitedLives = &lives;
    layout->Lives = &lives;

    // Pause, respawn and horn, top right.
    Object& pause = MakeButton(s, sounds, "PauseButton", &hud, "", 48, kTopRight, {-30.f, -30.f},
                               {130.f, 130.f});
    ButtonOf(pause).onClick.AddPersistent(canvas, "OnPause");
    Object& pauseIcon = Box(s, "PauseIcon", &pause, kCentre, {0.f, 0.f}, {96.f, 96.f}, kWhite);
    // The icon is painted in code, so the empty resource name is paired with a ready texture.
    pauseIcon.GetComponent<UIImage>()->SetTexture("", PaintControlIcon(ControlIcon::Pause));
    // Lets presses on the icon reach the button it covers.
    pauseIcon.GetComponent<UIImage>()->raycastTarget = false;
    Object& respawn = MakeButton(s, sounds, "RespawnButton", &hud, "RESPAWN", 28, kTopRight,
                                 {-170.f, -30.f}, {200.f, 90.f});
    // Respawn and horn go to the game manager, while pause goes to the canvas. All three are bound
    // by method name, so a rename there must be repeated here.
    ButtonOf(respawn).onClick.AddPersistent(links.manager, "OnRespawn");
    Object& horn = MakeButton(s, sounds, "HornButton", &hud, "HORN", 28, kTopRight, {-390.f, -30.f},
                              {160.f, 90.f});
    ButtonOf(horn).onClick.AddPersistent(links.manager, "OnHorn");
    layout->PauseButton = &pause;
    layout->RespawnButton = &respawn;
    layout->HornButton = &horn;

    // Speedometer, bottom right above the pedals.
    Object& meter =
        Box(s, "Speedometer", &hud, kBottomRight, {-40.f, 40.f}, {420.f, 210.f}, kPanel);
    layout->Speedometer = &meter;
    // Three digit places: the faded zeros fill the left ones, the speed the right ones. The
    // box is three digits wide (0.636 em each), so the zeros meet the speed without a gap.
    const vec2 digits{3.f * 0.636f * 100.f, 104.f};
    // Both labels share one box, zeros aligned left and speed aligned right. With a speed of 7,
    // "00" fills the first two places and 7 the third; the box is 3 x 0.636 x 100 = 190.8 units
    // wide. A new font size needs a new box width.
    Object& back = Label(s, "SpeedBack", &meter, "00", 100, kTopRight, {-150.f, -6.f}, digits,
                         TextAnchor::MiddleLeft, kFaded);
    Object& main = Label(s, "SpeedText", &meter, "0", 100, kTopRight, {-150.f, -6.f}, digits,
                         TextAnchor::MiddleRight, kWhite);
    // This component gets both labels, since the number of faded zeros depends on how many digits
    // the speed has.
    speedUi& pad = meter.AddComponent<speedUi>();
    pad.Main = &TextOf(main);
    pad.Back = &TextOf(back);
    Label(s, "SpeedUnit", &meter, "KM/H", 32, kTopRight, {-16.f, -56.f}, {120.f, 50.f},
          TextAnchor::MiddleLeft, kLabel);
    Label(s, "GearLabel", &meter, "GEAR", 24, kBottomLeft, {20.f, 62.f}, {76.f, 30.f},
          TextAnchor::MiddleLeft, kLabel);
    Object& gear = Label(s, "GearText", &meter, "N", 40, kBottomLeft, {100.f, 54.f}, {80.f, 46.f},
                         TextAnchor::MiddleLeft, kAccent);
    // The nitro gauge along the bottom: a flame, and the tank as a segmented bar.
    Object& gauge = Box(s, "NitroGauge", &meter, kBottomLeft, {16.f, 12.f}, {388.f, 36.f},
                        {0.f, 0.f, 0.f, 0.f});
    Object& glowDisc = Box(s, "NosBtnParticle", &gauge, kLeft, {-6.f, 0.f}, {48.f, 48.f},
                           {0.3f, 0.75f, 1.f, 0.8f});
    glowDisc.GetComponent<UIImage>()->SetTexture("", PaintControlIcon(ControlIcon::RoundPlate));
    Object& flame = Box(s, "NitroFlame", &gauge, kLeft, {0.f, 0.f}, {36.f, 36.f}, kNitro);
    flame.GetComponent<UIImage>()->SetTexture("", PaintControlIcon(ControlIcon::Nitro));
    // The same icon, place and size as the flame but nearly white, so switching it on makes the
    // flame look lit.
    Object& hot =
        Box(s, "NosBtnParticle2", &gauge, kLeft, {0.f, 0.f}, {36.f, 36.f}, {1.f, 1.f, 1.f, 0.95f});
    hot.GetComponent<UIImage>()->SetTexture("", PaintControlIcon(ControlIcon::Nitro));
    Object& track =
        Box(s, "NitroTrack", &gauge, kLeft, {48.f, 0.f}, {336.f, 16.f}, {1.f, 1.f, 1.f, 0.14f});
    Object& bar = Box(s, "NitroBar", &track, kLeft, {0.f, 0.f}, {336.f, 16.f}, kNitro);
    UIImage& fill = *bar.GetComponent<UIImage>();
    // A filled image shows part of itself by its fill amount, so the gauge can drain without
    // resizing the bar.
    fill.type = ImageType::Filled;
    // Seven marks part eight sections of 336 / 8 = 42 units. Taking off 1.5 centres each 3-wide
    // mark on its boundary: the first runs from 40.5 to 43.5.
    for (int i = 1; i < 8; ++i)  // the tank in eighths
      Box(s, "NitroTick", &track, kLeft, {42.f * static_cast<float>(i) - 1.5f, 0.f}, {3.f, 16.f},
          {0.04f, 0.05f, 0.07f, 0.9f});
    // Speed is shown through the same label that speedUi uses, so both components refer to `main`.
    DrivingHud& readouts = meter.AddComponent<DrivingHud>();
    readouts.SpeedText = &TextOf(main);
    readouts.GearText = &TextOf(gear);
    readouts.NitroBar = &fill;
    readouts.NitroGauge = &gauge;

    // Nitro effects: a blue glow round the screen's edges and the flame of the gauge lit.
    Object& glow = UIFactory::CreatePanel(s, "NosParticle", &hud, {0.35f, 0.7f, 1.f, 0.8f});
    glow.GetComponent<UIImage>()->SetTexture("", EdgeGlow());
    // The glow covers the whole screen, so as a raycast target it would block the HUD's buttons
    // whenever nitro is on.
    for (Object* o : {&glow, &glowDisc, &hot}) {
      o->GetComponent<UIImage>()->raycastTarget = false;
      o->SetActive(false);
    }
    Object& spark1 = glowDisc;
    Object& spark2 = hot;
    canvas->NosParticle = &glow;
    canvas->NosBtnParticle = &spark1;
    canvas->NosBtnParticle2 = &spark2;
  }

  // Buttons in the left column act on the canvas; the panel on the right holds the settings. The
  // menu is deactivated only at the end, once all its parts exist and are wired.
  void PauseMenu() {
    Object& dim = UIFactory::CreatePanel(s, "PauseMenu", root, kDim);
    canvas->PauseMenu = &dim;
    Object& menu = Frame(dim, "PauseFrame");
    layout->PauseFrame = &menu;
    Label(s, "PausedTitle", &menu, "PAUSED", 80, kTop, {0.f, -60.f}, {900.f, 110.f},
          TextAnchor::MiddleCenter, kAccent);
    ButtonOf(MakeButton(s, sounds, "ResumeButton", &menu, "RESUME", 40, kLeft, {120.f, 220.f},
                        {420.f, 110.f}, kAccent))
        .onClick.AddPersistent(canvas, "OnResume");
    Object& restart = MakeButton(s, sounds, "RestartButton", &menu, "RESTART", 40, kLeft,
                                 {120.f, 70.f}, {420.f, 110.f});
    ButtonOf(restart).onClick.AddPersistent(canvas, "OnRestart");
    // Kept by the canvas apart from the other buttons, so it can be changed on its own.
    canvas->RestartButton = &restart;
    ButtonOf(MakeButton(s, sounds, "MenuButton", &menu, "GARAGE", 40, kLeft, {120.f, -80.f},
                        {420.f, 110.f}))
        .onClick.AddPersistent(canvas, "OnMenu");

    Object& panel =
        Box(s, "SettingsPanel", &menu, kRight, {-100.f, -20.f}, {1180.f, 760.f}, kPanel);
    // On the always-active root: the stored drift behaviour and graphics level apply as the
    // scene starts, not only once the menu has been opened.
    Settings& settings = root->AddComponent<Settings>();
    settings.DrivingCam = links.camera;
    // Settings takes a whole number here, so any fraction of the design's far distance is dropped.
    settings.FarnessCamera = static_cast<int>(links.farClip);
    // Each row takes 160 units from its title to the bottom of its buttons: the first runs from
    // -30 to -190, the second from -230 to -390, and the drift button starts at -450.
    Row(panel, "CONTROLS", "ControllButton", {"WHEEL", "BUTTONS", "TILT", "JOYSTICK"}, -30.f,
        "OnControlls", settings.ControllButtons, settings);
    Row(panel, "GRAPHICS", "GraphicButton", {"LOW", "MEDIUM", "HIGH", "ULTRA"}, -230.f,
        "OnGraphics", settings.GraphicButtons, settings);
    Object& drift = MakeButton(s, sounds, "DriftButton", &panel, "DRIFT", 32, kTopLeft,
                               {50.f, -450.f}, {320.f, 90.f});
    // Starts in the off colour; Settings holds the button and its caption so it can change both.
    drift.GetComponent<UIImage>()->color = Settings::kToggleOff;
    ButtonOf(drift).onClick.AddPersistent(&settings, "OnDriftButton");
    settings.DriftButton = &drift;
    settings.DriftText = &CaptionOf(drift);

    Label(s, "TrafficTitle", &panel, "TRAFFIC", 32, kTopLeft, {420.f, -430.f}, {300.f, 50.f},
          TextAnchor::MiddleLeft, kAccent);
    Object& slider =
        Place(UIFactory::CreateSlider(s, "TrafficAmount_SLider", &panel, 0.f, 1.f, 0.5f), kTopLeft,
              {420.f, -500.f}, {620.f, 50.f});
    Object& info = Label(s, "InfoText", &panel, "LIGHTEST TRAFFIC (NONE IN FREE DRIVE)", 24,
                         kTopLeft, {420.f, -560.f}, {700.f, 40.f}, TextAnchor::MiddleLeft, kLabel);
    info.SetActive(false);
    // Placed on the root like Settings, so it does not sit on the menu that is deactivated just
    // below.
    TrafficAmount& amount = root->AddComponent<TrafficAmount>();
    amount.TrafficAmount_SLider = slider.GetComponent<Slider>();
    amount.InfoText = &info;
    dim.SetActive(false);
  }

  // Adds a title and four buttons that share one handler; each button passes its index, so the
  // order of `labels` must match the values the handler expects. Buttons are 255 wide and 275
  // apart: they start at 50, 325, 600 and 875, and the last ends at 1130 inside the 1180-wide
  // panel.
  void Row(Object& panel, const char* title, const char* name, std::array<const char*, 4> labels,
           float y, const char* method, std::array<Ref<Button>, 4>& row, Settings& settings) {
    Label(s, std::string(title) + "Title", &panel, title, 32, kTopLeft, {50.f, y}, {600.f, 50.f},
          TextAnchor::MiddleLeft, kAccent);
    for (int i = 0; i < 4; ++i) {
      Object& b = MakeButton(s, sounds, name + std::to_string(i), &panel,
                             labels[static_cast<std::size_t>(i)], 28, kTopLeft,
                             {50.f + 275.f * static_cast<float>(i), y - 70.f}, {255.f, 90.f},
                             Settings::kRowColour);
      ButtonOf(b).onClick.AddPersistent(&settings, method, i);
      // Stored under the same index that the press sends, so the chosen button can be found again
      // to highlight it.
      row[static_cast<std::size_t>(i)] = &ButtonOf(b);
    }
  }

  // Fills the GameFinish component with the texts and pictures it shows. It sits on the backdrop,
  // which is deactivated at the end and also stored as the canvas's results panel.
  void Results() {
    Object& backdrop = UIFactory::CreatePanel(s, "GameFinish", root, {0.02f, 0.02f, 0.03f, 0.92f});
    GameFinish& finish = backdrop.AddComponent<GameFinish>();
    Object& panel = Frame(backdrop, "ResultsFrame");
    layout->ResultsFrame = &panel;
    finish.ScoreCounter_Script = links.counter;
    canvas->GameFinish_Script = &finish;
    Label(s, "ResultsTitle", &panel, "RUN COMPLETE", 72, kTop, {0.f, -40.f}, {1200.f, 100.f},
          TextAnchor::MiddleCenter, kAccent);
    // Everything of the run inside one box: the location on the left, the figures on the
    // right with room for the BEST! tags at the box's edge.
    Object& box = Box(s, "ResultsBox", &panel, kBottom, {0.f, 60.f}, {1720.f, 820.f}, kPanel);
    // The order must follow the indices of LocationPictures, because the same i chooses the name
    // and the picture.
    const char* names[3] = {"CLASSIC HIGHWAY", "GREENLANDS", "NIGHT CITY"};
    for (int i = 0; i < 3; ++i) {
      Object& plate = Label(s, std::string("LocationName") + std::to_string(i), &box, names[i], 40,
                            kTopLeft, {50.f, -40.f}, {620.f, 60.f}, TextAnchor::MiddleLeft);
      Object& picture = Box(s, std::string("LocationPicture") + std::to_string(i), &box, kTopLeft,
                            {50.f, -120.f}, {620.f, 350.f}, kWhite);
      picture.GetComponent<UIImage>()->SetTexture(LocationPictures::ResourceOf(i));
      // All names lie on one spot, and so do the pictures. They start hidden so that just the
      // location driven can be switched on, by the same index in both lists.
      plate.SetActive(false);
      picture.SetActive(false);
      finish.NamesOfLocations.push_back(&plate);
      finish.PicturesOfLocations.push_back(&picture);
    }
    // One row of figures: its caption, the object's name and the GameFinish field that receives
    // the text. Keeping them in a table lets the loop below place the rows evenly.
    struct Line {
      const char* label;
      const char* object;
      Ref<Text>* field;
    };
    const Line lines[] = {{"SCORE", "ScoreText", &finish.ScoreText},
                          {"BEST SCORE", "BestScoreText", &finish.BestScoreText},
                          {"TOP SPEED", "MaxSpeedText", &finish.MaxSpeedText},
                          {"BEST SPEED", "BestMaxSpeedText", &finish.BestMaxSpeedText},
                          {"COINS EARNED", "TotalEarnedText", &finish.TotalEarnedText},
                          {"WALLET", "NetWorthText", &finish.NetWorthText},
                          {"TOTAL DISTANCE", "TotalDistanceText", &finish.TotalDistanceText},
                          {"HERE", "CurrentDistanceText", &finish.CurrentDistanceText}};
    // Rows are 66 apart, so the eighth starts at -40 - 7 x 66 = -502 and ends at -558, above the
    // continue button, whose top is at -660.
    float y = -40.f;
    for (const Line& line : lines) {
      Label(s, std::string(line.object) + "Label", &box, line.label, 32, kTopLeft, {740.f, y},
            {380.f, 56.f}, TextAnchor::MiddleLeft, kLabel);
      *line.field = &TextOf(Label(s, line.object, &box, "-", 40, kTopLeft, {1120.f, y},
                                  {390.f, 56.f}, TextAnchor::MiddleRight));
      y -= 66.f;
    }
    // Trophies for new bests, beside their rows inside the box.
    Object& scoreCup = Box(s, "ScoreCup", &box, kTopRight, {-30.f, -44.f}, {150.f, 48.f}, kAccent);
    // Two rows down, beside TOP SPEED. The extra 4 units centre a 48-high tag in a 56-high row.
    // The tags do not follow the table, so reordering its rows means moving them too.
    Object& speedCup =
        Box(s, "SpeedCup", &box, kTopRight, {-30.f, -44.f - 2.f * 66.f}, {150.f, 48.f}, kAccent);
    // Tags begin at x = 1540 in the box, 30 units after the figures end at 1510, so a long number
    // does not run under them.
    for (Object* cup : {&speedCup, &scoreCup}) {
      Label(s, "CupText", cup, "BEST!", 28, kCentre, {0.f, 0.f}, {140.f, 44.f},
            TextAnchor::MiddleCenter, {0.f, 0.f, 0.f, 1.f});
      cup->SetActive(false);
    }
    finish.SpeedCup = &speedCup;
    finish.ScoreCup = &scoreCup;
    // The offer to double the coins; the rewarded advertisement shows and wires it.
    Object& doubled =
        Box(s, "DoublePanel", &box, kBottomLeft, {50.f, 40.f}, {620.f, 120.f}, kButton);
    Label(s, "DoubleLabel", &doubled, "DOUBLE IT:", 32, kLeft, {24.f, 0.f}, {240.f, 60.f},
          TextAnchor::MiddleLeft, kLabel);
    finish.DoubleEarnedText =
        &TextOf(Label(s, "DoubleEarnedText", &doubled, "0", 44, kRight, {-24.f, 0.f}, {320.f, 60.f},
                      TextAnchor::MiddleRight, kAccent));
    // Hidden at first, so the results show no offer unless it is switched on.
    doubled.SetActive(false);
    finish.DoublePanel = &doubled;
    ButtonOf(MakeButton(s, sounds, "ContinueButton", &box, "CONTINUE", 44, kBottomRight,
                        {-30.f, 40.f}, {460.f, 120.f}, kAccent))
        .onClick.AddPersistent(canvas, "OnContinue");
    // Deactivated after everything is wired; the canvas keeps the reference it needs to show it.
    backdrop.SetActive(false);
    canvas->ResultsPanel = &backdrop;
  }

  // A dead end for a run without a car: its one button leads back through the same OnMenu as the
  // pause menu. The caller passes the notice to the car spawner through the links.
  void NoCarNotice() {
    Object& dim = UIFactory::CreatePanel(s, "NoCarNotice", root, kDim);
    Object& notice = Frame(dim, "NoCarFrame");
    layout->NoCarFrame = &notice;
    Label(s, "NoCarText", &notice, "THIS CAR COULD NOT BE LOADED", 52, kCentre, {0.f, 90.f},
          {1400.f, 80.f}, TextAnchor::MiddleCenter);
    ButtonOf(MakeButton(s, sounds, "BackToGarage", &notice, "BACK TO GARAGE", 40, kCentre,
                        {0.f, -60.f}, {520.f, 120.f}, kAccent))
        .onClick.AddPersistent(canvas, "OnMenu");
    dim.SetActive(false);
    links.noCarNotice = &dim;
  }

  void Loading() {
    // Opaque black behind a group alpha of 0, so the screen can fade in smoothly after it is
    // activated.
    Object& loading = Group(UIFactory::CreatePanel(s, "Loading", root, {0.f, 0.f, 0.f, 1.f}), 0.f);
    LoadingScreen& screen = LoadingScreen::Build(s, loading);
    // LoadingScreen serves the career panel as well; setting Canvas ties this one to the driving
    // screen.
    screen.Canvas = canvas;
    loading.SetActive(false);
    canvas->Loading = &loading;
    canvas->car2 = &screen.Picture->GetObject();
  }
};
}  // namespace

// `links` is read and written: manager, counter, camera and farClip must be set on entry, while
// the object lists and the notice are filled in for the caller.
GameCanvas& BuildDrivingUi(Scene& scene, DrivingUiLinks& links) {
  Object& root = UIFactory::CreateCanvas(scene, "GameCanvas");
  GameCanvas& canvas = root.AddComponent<GameCanvas>();
  // The on-screen pedals, wheel and boost of the vehicle controller (shown on phones).
  canvas.MobileButtons = &root.AddComponent<VehicleMobileButtons>();
  // Must exist before the Builder runs, since nearly every step stores objects in it. Its own
  // first layout comes at Start, by which time those references are set.
  DrivingScreenLayout& layout = root.AddComponent<DrivingScreenLayout>();
  layout.Canvas = &canvas;
  layout.MobileButtons = canvas.MobileButtons.Get();
  Builder b{scene, links, MakeSounds(scene, &root), &canvas, &root, &layout};
  // The coin sound belongs to the score counter but lives under the canvas root, so it goes when
  // the screen does.
  AudioSourceSettings coin;
  coin.clip = scene.GetEngine().GetResources().Load<AudioClip>("Sounds/coin");
  coin.volume = 0.6f;
  links.counter->AddingScore =
      &scene.CreateObject("AddingScore", &root).AddComponent<AudioSource>(coin);
  // The full-screen panels follow the HUD because later children of a canvas draw over earlier
  // ones: the pause menu covers the HUD, and the loading screen covers them all.
  b.Hud();
  b.PauseMenu();
  b.Results();
  b.NoCarNotice();
  b.Loading();
  SceneFadeIn::Build(scene, root);
  return canvas;
}

}  // namespace gh
