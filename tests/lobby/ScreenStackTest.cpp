/*
 * Checks the stack of lobby screens: which one is shown, where Back leads, and what listeners
 * hear. The fixture builds four screens under one manager, with buttons bound to open them by name
 * or by index, and steps the engine by hand. The manager keeps the current screen, and each opened
 * screen keeps a link to the one it replaced; Back follows that link. Tests reach the screens by
 * direct calls, simulated clicks and keys, or driver commands, and then compare the current
 * screen, the shown ones and a journal of state events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "lobby/LevelsScreenManager.h"
#include "lobby/SetFocusOnEnable.h"
#include "lobby/UIManager.h"
#include "lobby/UIScreen.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIAutomation.h"
#include "platform/ui/UIDriverCommands.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"
#include "support/PlatformEngine.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// At 60 frames a second the half-second fade of a screen takes exactly 30 frames.
constexpr double kFrame = 1.0 / 60.0;

// A lobby-like scene built in code: a manager over four screens, main "Home". Home has
// buttons to Garage (through the manager's bound operation with its index) and to
// Career (through the screen's own bound operation); Career leads to Settings; Settings
// has a name field that takes the focus when shown, and a button back Home.
class ScreenStackTest : public ::testing::Test {
 protected:
  // Stops before the first frame, so that a test can add listeners or look at the scene before the
  // main screen opens. Build goes one frame further.
  void Load() {
    engine.AddScene("Lobby", [](Scene& s) {
      Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
      Object& screens = UIFactory::CreateElement(s, "Screens", &canvas);
      screens.GetComponent<RectTransform>()->Stretch();
      auto& manager = screens.AddComponent<UIManager>();
      UIScreen* made[4] = {};
      const char* names[4] = {"Home", "Garage", "Career", "Settings"};
      for (int i = 0; i < 4; ++i) {
        Object& layer = UIFactory::CreateLayer(s, names[i], &screens);
        made[i] = &layer.AddComponent<UIScreen>();
      }
      manager.mainScreen = made[0];
      // Bound by method name with the argument 1, the place of Garage among the screens; changing
      // the order of the names above would send this button elsewhere.
      UIFactory::CreateButton(s, "GarageButton", &made[0]->GetObject(), "Garage")
          .GetComponent<Button>()
          ->onClick.AddPersistent(&manager, "OpenScreen", 1);
      UIFactory::CreateButton(s, "CareerButton", &made[0]->GetObject(), "Career")
          .GetComponent<Button>()
          ->onClick.AddPersistent(made[2], "Open");
      UIFactory::CreateButton(s, "SettingsButton", &made[2]->GetObject(), "Settings")
          .GetComponent<Button>()
          ->onClick.AddPersistent(made[3], "Open");
      UIFactory::CreateButton(s, "HomeButton", &made[3]->GetObject(), "Home")
          .GetComponent<Button>()
          ->onClick.AddPersistent(made[0], "Open");
      Object& field = UIFactory::CreateInputField(s, "NameField", &made[3]->GetObject());
      field.GetComponent<RectTransform>()->anchoredPosition = {0.f, 200.f};
      field.AddComponent<SetFocusOnEnable>();
      s.CreateObject("Levels").AddComponent<LevelsScreenManager>().screenRef = made[2];
    });
    engine.LoadScene(0);
  }
  void Build() {
    Load();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // The tap is only queued; the frame that follows lets the manager react to it.
  void Back() {
    engine.Require<Input>().TapKey(Key::Escape);
    Frames(1);
  }
  void Click(std::string_view path) {
    // A missing path ends this helper before the pointer is used, but the calling test carries on
    // after the failure.
    Object* o = engine.ActiveScene()->Find(path);
    ASSERT_NE(o, nullptr) << path;
    // Click returns nothing on success and a value when the button could not be pressed.
    EXPECT_EQ(UIAutomation::Click(*o), std::nullopt) << path;
    Frames(1);
  }
  // Looked up on each call rather than kept, so it stays right after a scene reload. It needs a
  // live manager, so it must not be used in a scene without one.
  UIManager& manager() { return *UIManager::Instance(engine); }
  UIScreen& screen(std::string_view name) {
    return *engine.ActiveScene()->Find(name)->GetComponent<UIScreen>();
  }
  std::string Current() {
    UIScreen* s = manager().currentActiveScreen.Get();
    return s ? s->GetObject().Name() : "none";
  }
  // Which screens are shown, and the journal of state events.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    // A screen counts as shown only when its own flag and its object's active state agree.
    for (const auto& s : manager().allScreens)
      if (s->isActive && s->GetObject().ActiveSelf()) out.push_back(s->GetObject().Name());
    return out;
  }
  void Journal() {
    for (const auto& s : manager().allScreens) {
      // The name is copied into the listener, because the local string is gone by the time an
      // event fires.
      const std::string name = s->GetObject().Name();
      s->OnScreenStateChanged.AddListener([this, name](ScreenState st) {
        journal.push_back(name + (st == ScreenState::ENABLED ? "+" : "-"));
      });
    }
  }

  PlatformEngine engine;
  std::vector<std::string> journal;
};

TEST_F(ScreenStackTest, StartsOnTheMainScreenAtTheEndOfTheFirstFrameWithNoBackLink) {
  Load();
  EXPECT_EQ(manager().allScreens.size(), 4u);
  EXPECT_EQ(screen("Career").screenShowAnimationDuration, 0.5f);
  int backs = 0;
  manager().onBackButtonPressed.AddListener([&] { ++backs; });
  // Tapped before the first frame, while no screen is open yet: Back is then neither followed nor
  // announced.
  engine.Require<Input>().TapKey(Key::Escape);  // pressed during the first frame: nothing at all
  Frames(1);
  EXPECT_EQ(backs, 0);
  EXPECT_EQ(Current(), "Home");
  EXPECT_THAT(Shown(), ElementsAre("Home"));
  EXPECT_FALSE(screen("Home").previousScreen);
  EXPECT_FALSE(engine.ActiveScene()->Find("Garage")->ActiveSelf());
  // A hidden screen has both its object inactive and its canvas disabled.
  EXPECT_FALSE(screen("Garage").canvas->Enabled());
}

TEST_F(ScreenStackTest, BackWalksTheHistoryAndIsAnnouncedEveryTime) {
  Build();
  int backs = 0;
  manager().onBackButtonPressed.AddListener([&] { ++backs; });
  manager().OpenScreen(&screen("Garage"));
  manager().OpenScreen(&screen("Career"));
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    Back();
    seen.push_back(Current());
    EXPECT_THAT(Shown(), ElementsAre(Current()));
  }
  // The history is Home, Garage, Career. The third Back finds no link on Home and stays there, yet
  // it is still announced, which makes three.
  EXPECT_THAT(seen, ElementsAre("Garage", "Home", "Home"));
  EXPECT_EQ(backs, 3);
  EXPECT_FALSE(screen("Career").previousScreen);  // links cleared on the way back
  EXPECT_FALSE(screen("Garage").previousScreen);
}

TEST_F(ScreenStackTest, OpeningHidesEveryScreenOnceThenShowsTheNewOne) {
  Build();
  Journal();
  manager().OpenScreen(&screen("Career"));
  // The hiding pass covers all four screens, including those already hidden and the one about to
  // open, so Career reports a hide before its show.
  EXPECT_THAT(journal, ElementsAre("Home-", "Garage-", "Career-", "Settings-", "Career+"));
  journal.clear();
  manager().OpenScreen(&screen("Career"));  // already shown: nothing
  manager().OpenScreen(nullptr);
  EXPECT_THAT(journal, IsEmpty());
  // Opening the current screen again must not make it its own predecessor, or Back would be stuck
  // on it.
  EXPECT_EQ(screen("Career").previousScreen.Get(), &screen("Home"));
  EXPECT_EQ(Current(), "Career");
}

TEST_F(ScreenStackTest, OpenedScreenFadesInFromTransparentOverHalfASecond) {
  Build();
  manager().OpenScreen(&screen("Garage"));
  CanvasGroup& group = *screen("Garage").canvasGroup;
  EXPECT_EQ(group.alpha, 0.f);
  Frames(15);
  // 15 frames are half the fade, and cubic ease-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
  EXPECT_NEAR(group.alpha, 0.875f, 1e-3f);  // cubic ease-out halfway
  // After 29 of 30 frames the curve is a hair below 1; the last frame must land on exactly 1.
  Frames(14);
  EXPECT_LT(group.alpha, 1.f);
  Frames(1);
  EXPECT_EQ(group.alpha, 1.f);
}

TEST_F(ScreenStackTest, OpeningAnEarlierScreenLinksBackToTheOneLeft) {
  Build();
  manager().OpenScreen(&screen("Garage"));
  manager().OpenScreen(&screen("Career"));
  // Opening Home again links it to Career without clearing older links, so the two Backs go to
  // Career and then along Career's own link to Garage.
  manager().OpenScreen(&screen("Home"));
  Back();
  EXPECT_EQ(Current(), "Career");
  Back();
  EXPECT_EQ(Current(), "Garage");
}

TEST_F(ScreenStackTest, ButtonsAndTheBackKeyWalkTheLobbyAsTheDriverWould) {
  Build();
  Click("Home/CareerButton");
  EXPECT_EQ(Current(), "Career");
  Click("Career/SettingsButton");
  EXPECT_EQ(Current(), "Settings");
  // The name field took the focus when its screen was shown.
  auto* field = engine.ActiveScene()->Find("Settings/NameField")->GetComponent<InputField>();
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(engine.Require<UISystem>().WantsTextInput());
  // Text goes to the focused field when the next frame runs, so this works only because showing
  // the screen gave the field the focus.
  engine.Require<Input>().FeedText("Ana");
  Frames(1);
  EXPECT_EQ(field->GetText(), "Ana");
  Back();
  EXPECT_EQ(Current(), "Career");
  EXPECT_FALSE(field->IsFocused());  // hidden with its screen
  // Buttons of hidden screens cannot be pressed.
  EXPECT_NE(UIAutomation::Click(*engine.ActiveScene()->Find("Settings/HomeButton")), std::nullopt);
  Back();
  EXPECT_EQ(Current(), "Home");
  Click("Home/GarageButton");
  EXPECT_EQ(Current(), "Garage");
  // Home is hidden at this point: text can be read from a hidden button although it cannot be
  // clicked.
  EXPECT_EQ(UIAutomation::ReadText(*engine.ActiveScene()->Find("Home/GarageButton")), "Garage");
  Back();
  // The first Back already reaches Home; this one shows that a further press leaves it there.
  Back();
  EXPECT_EQ(Current(), "Home");
}

TEST_F(ScreenStackTest, DriverCommandLinesWalkTheScreens) {
  Build();
  // Indexes the handlers by command name, so the test can call them directly with the JSON a
  // driver would send.
  std::map<std::string, std::function<nlohmann::json(const nlohmann::json&)>> cmd;
  for (auto& c : UIDriverCommands::List(engine)) cmd[c.name] = c.handler;
  using nlohmann::json;
  cmd["click"](json{{"path", "Home/CareerButton"}});
  Frames(1);
  EXPECT_EQ(Current(), "Career");
  // A tap at the button's place goes through pointer routing in the next frame.
  const json at = cmd["tap"](json{{"path", "Career/SettingsButton"}});
  EXPECT_EQ(at["x"], 960.0);
  Frames(1);
  EXPECT_EQ(Current(), "Settings");
  cmd["type"](json{{"path", "Settings/NameField"}, {"text", "Zoe"}});
  // Read with no frame in between: typing through the driver changes the field at once, unlike
  // text fed through Input.
  EXPECT_EQ(cmd["text"](json{{"path", "Settings/NameField"}})["text"], "Zoe");
  EXPECT_THROW(cmd["click"](json{{"path", "Home/GarageButton"}}), std::runtime_error);  // hidden
  EXPECT_THROW(cmd["click"](json{{"path", "Nowhere"}}), std::runtime_error);
  // The path exists and is visible, but it names an input field, so a command for the wrong kind
  // of control throws as well.
  EXPECT_THROW(cmd["toggle"](json{{"path", "Settings/NameField"}}), std::runtime_error);
  Back();  // the driver's key command: Escape down in the next frame
  EXPECT_EQ(Current(), "Career");
  Back();
  EXPECT_EQ(Current(), "Home");
  EXPECT_EQ(cmd["alert"](json::object())["showing"], false);
}

TEST_F(ScreenStackTest, LevelsScreenManagerListensToItsScreenFromItsStart) {
  Load();
  // The listener is added when the component starts in the first frame, not when the scene is
  // built.
  EXPECT_EQ(screen("Career").OnScreenStateChanged.ListenerCount(), 0u);
  Frames(1);
  EXPECT_EQ(screen("Career").OnScreenStateChanged.ListenerCount(), 1u);
  engine.ActiveScene()->Destroy(*engine.ActiveScene()->Find("Levels"));
  // The count is read after a frame has run, so that the destruction has been carried out.
  Frames(1);
  EXPECT_EQ(screen("Career").OnScreenStateChanged.ListenerCount(), 0u);
  manager().OpenScreen(&screen("Career"));  // no dangling listener
  EXPECT_EQ(Current(), "Career");
}

TEST_F(ScreenStackTest, InstanceIsTheLatestManagerAndEmptiesWithItsScene) {
  Build();
  UIManager* first = UIManager::Instance(engine);
  ASSERT_NE(first, nullptr);
  engine.LoadScene(0);
  Frames(1);
  EXPECT_NE(UIManager::Instance(engine), nullptr);
  EXPECT_EQ(Current(), "Home");
  engine.AddScene("Empty", [](Scene&) {});
  // Leaves the only scene that has a manager, after which Instance must give null rather than a
  // pointer into the old scene.
  engine.LoadScene("Empty");
  Frames(1);
  EXPECT_EQ(UIManager::Instance(engine), nullptr);
}

}  // namespace
}  // namespace gh::test
