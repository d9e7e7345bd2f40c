/*
 * Builds the reward side of the lobby: components that hold the rules, and the panels, buttons and
 * notices they work on. BuildLobbyRewards makes the components' objects and hands them to the page
 * builders, which fill the components' reference fields and bind the buttons back to their
 * methods. Lists such as tabs, pages and gift tiles are matched by position, so the order in which
 * they are filled matters. The garage screen, the lobby manager and the coin display have to exist
 * first, because their references are read while building.
 */
#include "content/scenes/LobbyRewards.h"

#include <array>
#include <string>

#include "content/scenes/LobbySet.h"
#include "content/scenes/LobbyWidgets.h"
#include "lobby/ButtonAnim_1.h"
#include "lobby/LobbyManager.h"
#include "lobby/UIScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "profile/AdContentRatingManager.h"
#include "profile/AllVehicles.h"
#include "rewards/AdLobby.h"
#include "rewards/Gifts.h"
#include "rewards/daily_gifts.h"
#include "settings/click_sound.h"

namespace gh::lobby_scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr vec4 kCard{0.07f, 0.08f, 0.1f, 0.97f};
constexpr vec4 kTile{0.12f, 0.13f, 0.16f, 1.f};
constexpr vec4 kDim = ui::kGarageDim;
using ui::kLabel;
constexpr vec4 kInk{0.05f, 0.05f, 0.05f, 1.f};
constexpr vec4 kGood{0.3f, 0.85f, 0.45f, 1.f};

using ui::kBottom, ui::kBottomLeft, ui::kCentre, ui::kLeft, ui::kRight;
using ui::kTop, ui::kTopLeft, ui::kTopRight;

// Carries the lobby and its scene through the page builders, so that each call names just the
// widget. It holds references, so it must not outlive the Lobby it was made from; it lives on the
// stack of BuildLobbyRewards.
struct Builder {
  Lobby& l;
  Scene& s;

  Object& Place(Object& o, vec2 anchor, vec2 at, vec2 size) {
    return ui::Place(o, anchor, at, size);
  }

  Object& Box(const std::string& name, Object& parent, vec2 anchor, vec2 at, vec2 size, vec4 c) {
    return ui::Box(s, name, &parent, anchor, at, size, c);
  }

  Text& Label(const std::string& name, Object& parent, std::string text, int size, vec2 anchor,
              vec2 at, vec2 box, vec4 colour = kWhite,
              TextAnchor align = TextAnchor::MiddleCenter) {
    return ui::TextOf(
        ui::Label(s, name, &parent, std::move(text), size, anchor, at, box, align, colour));
  }

  Button& MakeButton(const std::string& name, Object& parent, std::string label, int fontSize,
                     vec2 anchor, vec2 at, vec2 size, vec4 colour = ui::kGarageButton) {
    return ui::ButtonOf(ui::MakeButton(s, SoundsOf(l), name, &parent, std::move(label), fontSize,
                                       anchor, at, size, colour));
  }

  Text& ButtonText(Button& b) { return ui::CaptionOf(b.GetObject()); }

  AudioSource& Sound(const char* name, Object& parent, const char* clip, float volume) {
    return ui::MakeSound(s, name, &parent, clip, volume);
  }
};

// What each gift day shows on its tile.
std::array<std::string, daily_gifts::kGiftDays> GiftLabels(Engine& engine) {
  std::array<std::string, daily_gifts::kGiftDays> labels;
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  for (int day = 1; day <= daily_gifts::kGiftDays; ++day) {
    // Days count from 1 in kDailyGifts but from 0 in the labels: day 1 reads kDailyGifts[1] and
    // fills labels[0]. Entry 0 of the table is not read here.
    const DailyGift gift = kDailyGifts[static_cast<std::size_t>(day)];
    std::string& label = labels[static_cast<std::size_t>(day - 1)];
    // Coins are tested first, so a gift with both coins and a car shows the coins. A car position
    // outside the catalogue still gets a general caption instead of indexing past Data, and a gift
    // with neither coins nor a car reads WELCOME.
    if (gift.coins > 0) {
      label = std::to_string(gift.coins) + " COINS";
    } else if (gift.carPosition >= 0 && catalogue.IsPosition(gift.carPosition)) {
      label = catalogue.Data[static_cast<std::size_t>(gift.carPosition)].vehicleName;
    } else if (gift.carPosition >= 0) {
      label = "A NEW CAR";
    } else {
      label = "WELCOME";
    }
  }
  return labels;
}

// Lays out one tile for each gift day, then the take button and the text that replaces it. The
// tiles' frames and markers go to `daily` in day order, so index i in TodayFrames and in Choosens
// both mean day i + 1.
void BuildDailyPage(Builder& b, Object& page, daily_gifts& daily) {
  b.Label("DailyTitle", page, "Come back every day: each day in a row brings a bigger gift.", 30,
          kTop, {0.f, -20.f}, {1200.f, 50.f}, kLabel);
  const auto labels = GiftLabels(b.s.GetEngine());
  for (int i = 0; i < daily_gifts::kGiftDays; ++i) {
    // The step of 260 leaves 24 units between the 236-wide tiles and 8 between the wider frames.
    // The first tile sits at -520 and the third at 0, the middle of the page.
    const float x = -520.f + 260.f * static_cast<float>(i);
    // The frame has the tile's centre but is 16 units larger in both directions, and it is made
    // before the tile. Switched on, it shows as an 8-unit rim around it.
    Object& frame = b.Box("TodayFrame" + std::to_string(i + 1), page, kCentre, {x, 40.f},
                          {252.f, 316.f}, kAccent);
    frame.SetActive(false);
    daily.TodayFrames.push_back(&frame);
    Object& tile =
        b.Box("GiftDay" + std::to_string(i + 1), page, kCentre, {x, 40.f}, {236.f, 300.f}, kTile);
    b.Label("DayText", tile, "DAY " + std::to_string(i + 1), 34, kTop, {0.f, -34.f}, {220.f, 50.f},
            kAccent);
    b.Box("Prize", tile, kCentre, {0.f, 10.f}, {96.f, 96.f},
          i == 0 ? vec4{0.3f, 0.32f, 0.36f, 1.f} : kAccent);
    Text& what = b.Label("GiftText", tile, labels[static_cast<std::size_t>(i)], 24, kBottom,
                         {0.f, 44.f}, {224.f, 50.f});
    // A gift can be a car, whose name has no fixed length, so the text may shrink from size 24
    // down to 14 to stay in its box.
    what.bestFit = true;
    what.minSize = 14;
    what.maxSize = 24;
    // The collected-marker: a green seal over the tile.
    Object& marker =
        b.Box("Collected", tile, kCentre, {0.f, 0.f}, {236.f, 300.f}, {0.05f, 0.25f, 0.1f, 0.72f});
    b.Label("CollectedText", marker, "COLLECTED", 30, kCentre, {0.f, 0.f}, {230.f, 60.f}, kGood);
    // Hidden at the start, like the frame; the reference kept in Choosens is what gives the
    // component access to it later.
    marker.SetActive(false);
    daily.Choosens.push_back(&marker);
  }
  Button& take = b.MakeButton("TakeButton", page, "WATCH AN AD TO TAKE TODAY'S GIFT", 34, kBottom,
                              {0.f, 40.f}, {760.f, 104.f}, kAccent);
  b.ButtonText(take).color = kInk;
  // Persistent listeners name their method as a string, so renaming the method on the component
  // means changing the name here too.
  take.onClick.AddPersistent(&daily, "OnTake");
  Text& taken = b.Label("TakenText", page, "TODAY'S GIFT IS TAKEN. SEE YOU TOMORROW!", 34, kBottom,
                        {0.f, 40.f}, {1100.f, 104.f}, kGood);
  taken.GetObject().SetActive(false);
  // The order counts: entry 0 is the button, entry 1 the text for a gift already taken. Both stand
  // at the same place on the page, so they are meant to be shown one at a time, starting with the
  // button.
  daily.Takes = {&take.GetObject(), &taken.GetObject()};
}

// Makes two stretched layers on the same page: the rewards themselves, and the request to tap
// again, which starts hidden. The OK button of the second swaps back to the first.
void BuildSocialPage(Builder& b, Object& page, Gifts& gifts) {
  Object& social = UIFactory::CreateElement(b.s, "GiftPanel", &page);
  social.GetComponent<RectTransform>()->Stretch();
  b.Label("SocialTitle", social, "Follow the studio: 6500 coins for each page you visit.", 30, kTop,
          {0.f, -20.f}, {1200.f, 50.f}, kLabel);
  const std::array<const char*, 4> names{"INSTAGRAM", "YOUTUBE", "TIKTOK", "FACEBOOK"};
  const std::array<vec4, 4> colours{vec4{0.76f, 0.21f, 0.53f, 1.f}, vec4{0.85f, 0.14f, 0.14f, 1.f},
                                    vec4{0.12f, 0.12f, 0.14f, 1.f}, vec4{0.23f, 0.35f, 0.6f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    // Four buttons at -450, -150, 150 and 450, symmetrical about the middle of the page with 30
    // units between them.
    const float x = -450.f + 300.f * static_cast<float>(i);
    const std::size_t at = static_cast<std::size_t>(i);
    Button& button = b.MakeButton(std::string("Social") + std::to_string(i), social, names[at], 32,
                                  kCentre, {x, 60.f}, {270.f, 150.f}, colours[at]);
    // The index is what tells OnSocial which page was tapped. names, colours and GiftTexts share
    // that index, so a new order has to be applied to all of them together.
    button.onClick.AddPersistent(&gifts, "OnSocial", i);
    Object& reward =
        b.Box("GiftText", button.GetObject(), kTop, {0.f, 26.f}, {170.f, 52.f}, kAccent);
    b.Label("Amount", reward, "+6500", 30, kCentre, {0.f, 0.f}, {170.f, 52.f}, kInk);
    gifts.GiftTexts.push_back(&reward);
  }
  Button& rate = b.MakeButton("RateGameButton", social, "RATE THE GAME", 32, kBottom,
                              {-230.f, 50.f}, {420.f, 100.f});
  rate.onClick.AddPersistent(&gifts, "OnRateGame");
  Button& site = b.MakeButton("StudioSiteButton", social, "STUDIO WEBSITE", 32, kBottom,
                              {230.f, 50.f}, {420.f, 100.f});
  site.onClick.AddPersistent(&gifts, "OnStudioSite");
  gifts.GiftPanel = &social;

  // The first tap only asks for another one.
  Object& again = UIFactory::CreateElement(b.s, "PleaseAgainPanel", &page);
  again.GetComponent<RectTransform>()->Stretch();
  b.Label("AgainText", again, "The page did not confirm your visit.", 40, kCentre, {0.f, 90.f},
          {1200.f, 70.f});
  b.Label("AgainHint", again, "Please tap it once more to collect your coins.", 32, kCentre,
          {0.f, 20.f}, {1200.f, 60.f}, kLabel);
  Button& ok =
      b.MakeButton("AgainOk", again, "OK", 38, kCentre, {0.f, -110.f}, {300.f, 100.f}, kAccent);
  b.ButtonText(ok).color = kInk;
  // The listener keeps Refs and looks the objects up on each click, so a panel that has gone by
  // then is skipped instead of being reached through a dangling reference.
  Ref<Object> againRef = &again, socialRef = &social;
  ok.onClick.AddListener([againRef, socialRef] {
    if (Object* o = againRef.Get()) o->SetActive(false);
    if (Object* o = socialRef.Get()) o->SetActive(true);
  });
  again.SetActive(false);
  gifts.PleaseAgainPanel = &again;
}

// Builds the overlay with its card, tabs and both pages, then the garage button that opens it. The
// Gifts component sits on the overlay, while `daily` sits on an object of its own outside it and
// so does not go inactive when the panel is closed.
void BuildGiftsPanel(Builder& b, Object& canvas, daily_gifts& daily) {
  Scene& s = b.s;
  Object& overlay = UIFactory::CreateLayer(s, "GiftsPanel", &canvas);
  overlay.GetComponent<Canvas>()->overrideSorting = true;
  // Above the ordinary screens, but below the rating panel (10), the first-start panel (20) and
  // the advertisement notices (30).
  overlay.GetComponent<Canvas>()->sortingOrder = 8;
  UIFactory::CreatePanel(s, "Dim", &overlay, kDim);
  Object& card = b.Box("Card", overlay, kCentre, {0.f, -20.f}, {1400.f, 800.f}, kCard);
  Gifts& gifts = overlay.AddComponent<Gifts>();
  gifts.Lobby_Main_Script = b.l.lobby;
  b.Label("Title", card, "GIFTS", 56, kTopLeft, {40.f, -30.f}, {300.f, 80.f}, kAccent,
          TextAnchor::MiddleLeft);

  Object& coins =
      b.Box("MainMoney", card, kTopRight, {-140.f, -38.f}, {330.f, 66.f}, {0.f, 0.f, 0.f, 0.45f});
  b.Box("CoinIcon", coins, kLeft, {14.f, 0.f}, {40.f, 40.f}, kAccent);
  gifts.MainMoneyText = &b.Label("MainMoneyText", coins, "0", 38, kRight, {-18.f, 0.f},
                                 {250.f, 60.f}, kWhite, TextAnchor::MiddleRight);
  gifts.MainMoney = &coins;
  Ref<Object> overlayRef = &overlay;
  Button& close =
      b.MakeButton("CloseGifts", card, "X", 40, kTopRight, {-30.f, -36.f}, {84.f, 70.f});
  close.onClick.AddListener([overlayRef] {
    if (Object* o = overlayRef.Get()) o->SetActive(false);
  });

  const std::array<const char*, 2> tabs{"DAILY GIFT", "SOCIAL"};
  for (int i = 0; i < 2; ++i) {
    Button& tab = b.MakeButton(std::string("Tab") + std::to_string(i), card,
                               tabs[static_cast<std::size_t>(i)], 32, kTopLeft,
                               {40.f + 300.f * static_cast<float>(i), -130.f}, {280.f, 80.f});
    // The tab passes its own index, and MainButtons and Panels are filled in the same loop, so tab
    // i belongs to page i. The pages share one place on the card; the social page starts hidden so
    // that they don't overlap.
    tab.onClick.AddPersistent(&gifts, "OnMainItems", i);
    gifts.MainButtons.push_back(&tab);
    Object& page = b.Box(i == 0 ? "DailyPage" : "SocialPage", card, kBottom, {0.f, 30.f},
                         {1340.f, 560.f}, {0.f, 0.f, 0.f, 0.25f});
    gifts.Panels.push_back(&page);
    if (i == 0) {
      BuildDailyPage(b, page, daily);
    } else {
      BuildSocialPage(b, page, gifts);
      page.SetActive(false);
    }
  }
  gifts.AddingCoing_Sound = &b.Sound("AddingCoing_Sound", overlay, "Sounds/coin", 0.7f);
  gifts.BigCome = &b.Sound("BigCome", overlay, "Sounds/ui_confirm", 0.6f);
  overlay.SetActive(false);

  // The garage's button that opens it on the daily gift.
  Object& garage = b.l.garageScreen->GetObject();
  // Along the bottom, between the upgrade and drive keys.
  Button& open = b.MakeButton("Gifts_Button", garage, "DAILY GIFT", 36, kBottomLeft, {770.f, 40.f},
                              {300.f, 100.f});
  // The overlay is switched on before OnMainItems(0) runs, so the tab change happens on an active
  // panel. Calling it on each opening brings back the daily page even if the social one was open
  // last.
  Ref<Gifts> giftsRef = &gifts;
  open.onClick.AddListener([overlayRef, giftsRef] {
    if (Object* o = overlayRef.Get()) o->SetActive(true);
    if (Gifts* g = giftsRef.Get()) g->OnMainItems(0);
  });
  b.l.lobby->Gifts_Button = &open;
}

// Makes the AdLobby component, the garage button that calls its ShowRewardedAd and the two notices
// for the outcome. The component sits on its own object under the canvas, so it does not depend on
// the garage screen staying active.
void BuildWatchForCoins(Builder& b, Object& canvas) {
  Scene& s = b.s;
  Object& holder = s.CreateObject("AdLobby", &canvas);
  AdLobby& ads = holder.AddComponent<AdLobby>();
  ads.MainMoneyText = b.l.lobby->MainMoneyText;
  // Found by path, so the names "TopBar" and "Coins" given in BuildHud have to stay as they are.
  ads.MainMoneyObj = s.Find("TopBar/Coins");

  Object& garage = b.l.garageScreen->GetObject();
  // The button's own caption stays empty, because a title, a hint and the amount are placed on it
  // as separate children.
  Button& watch = b.MakeButton("WatchForCoins", garage, "", 30, kBottomLeft, {1090.f, 40.f},
                               {380.f, 100.f}, {0.16f, 0.3f, 0.18f, 0.95f});
  b.ButtonText(watch).text.clear();
  b.Label("WatchTitle", watch.GetObject(), "FREE COINS", 30, kLeft, {20.f, 14.f}, {220.f, 50.f},
          kWhite, TextAnchor::MiddleLeft);
  b.Label("WatchHint", watch.GetObject(), "watch a short ad", 21, kLeft, {24.f, -24.f},
          {300.f, 36.f}, kLabel, TextAnchor::MiddleLeft);
  Object& amount =
      b.Box("WatchAmount", watch.GetObject(), kRight, {-16.f, 0.f}, {150.f, 60.f}, kAccent);
  // The amount is fixed text, here and again in RewardText below; a different reward has to be
  // entered in both.
  b.Label("Amount", amount, "+5000", 30, kCentre, {0.f, 0.f}, {150.f, 60.f}, kInk);
  watch.onClick.AddPersistent(&ads, "ShowRewardedAd");

  // The notices, over every screen but the advertisement itself.
  Object& notices = UIFactory::CreateLayer(s, "AdNotices", &canvas);
  notices.GetComponent<Canvas>()->overrideSorting = true;
  notices.GetComponent<Canvas>()->sortingOrder = 30;
  Object& reward = b.Box("RewardNotice", notices, kTop, {0.f, -150.f}, {760.f, 110.f},
                         {0.08f, 0.3f, 0.12f, 0.95f});
  b.Label("RewardText", reward, "+5000 COINS! THANKS FOR WATCHING", 36, kCentre, {0.f, 0.f},
          {740.f, 90.f});
  reward.SetActive(false);
  Object& skipped = b.Box("SkipRewardNotice", notices, kTop, {0.f, -150.f}, {760.f, 110.f},
                          {0.35f, 0.1f, 0.08f, 0.95f});
  b.Label("SkipText", skipped, "AD SKIPPED: NO REWARD THIS TIME", 36, kCentre, {0.f, 0.f},
          {740.f, 90.f});
  skipped.SetActive(false);
  // The layer itself lets touches through; only its two cards catch them while shown.
  ads.RewardNotice = &reward;
  // Both notices have the same place and size and start hidden, so showing one while the other is
  // still up would cover it.
  ads.SkipRewardNotice = &skipped;
}

}  // namespace

void BuildLobbyRewards(Lobby& l, Object& canvas) {
  // The builder and the two calls below read the lobby manager, the garage screen and the coin
  // text out of `l`, so this can't run before the screens and the title bar are built.
  Builder b{l, *l.scene};
  Scene& s = *l.scene;
  // Before anything can show an advertisement: the rating that follows from the age.
  s.CreateObject("AdContentRatingManager").AddComponent<AdContentRatingManager>();

  Object& holder = s.CreateObject("DailyGifts", &canvas);
  daily_gifts& daily = holder.AddComponent<daily_gifts>();
  daily.Lobby_Main_Script = l.lobby;
  // The lobby manager and the daily gifts point at each other, and both links are set before the
  // panel is built.
  l.lobby->Daily_Gifts_Script = &daily;
  BuildGiftsPanel(b, canvas, daily);
  BuildWatchForCoins(b, canvas);
}

}  // namespace gh::lobby_scene
