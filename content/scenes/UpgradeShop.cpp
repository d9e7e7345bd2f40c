/*
 * Builds the upgrade screen's widgets, particle effects and sounds, and wires them to an Upgrade
 * component added to the screen's own object. Four level cards come from a table and run down the
 * left; two single-step cards, built by hand, stand on the right. The builders store what they
 * create in the component's references, and the buttons call back into it by method name. No
 * purchase is decided here: the level, value and most button texts are placeholders.
 */
#include "content/scenes/UpgradeShop.h"

#include <string>

#include "content/scenes/LobbySet.h"
#include "content/scenes/LobbyWidgets.h"
#include "customisation/Upgrade.h"
#include "lobby/CarManager.h"
#include "lobby/LobbyManager.h"
#include "lobby/UIScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIImage.h"

namespace gh {

namespace {

using namespace ui;  // NOLINT: the layout helpers and anchors

constexpr vec4 kCard{0.04f, 0.05f, 0.07f, 0.84f};
constexpr vec4 kStripe = kAccent;
constexpr vec4 kNext{0.45f, 0.92f, 0.5f, 1.f};
constexpr vec4 kBuy{0.98f, 0.62f, 0.08f, 0.96f};
constexpr vec4 kBuyText{0.05f, 0.05f, 0.05f, 1.f};
// Cards hang from the top of the screen, so y grows more negative downwards. With a pitch of 150 +
// 12 = 162 the four on the left start at -240, -402, -564 and -726.
constexpr float kCardWidth = 620.f, kCardHeight = 150.f, kCardGap = 12.f, kTopOfCards = -240.f;

struct CardText {
  const char* name;  // object name of the card
  const char* title;
  const char* hint;
};

// The card's frame: its panel, the accent stripe and the title and hint lines.
Object& Card(Scene& s, Object& root, const CardText& text, vec2 anchor, vec2 position) {
  Object& card = Box(s, text.name, &root, anchor, position, {kCardWidth, kCardHeight}, kCard);
  Box(s, "Stripe", &card, kLeft, {0.f, 0.f}, {8.f, kCardHeight}, kStripe);
  Label(s, "Title", &card, text.title, 34, kTopLeft, {30.f, -10.f}, {360.f, 46.f},
        TextAnchor::MiddleLeft);
  Label(s, "Hint", &card, text.hint, 21, kTopLeft, {30.f, -52.f}, {400.f, 28.f},
        TextAnchor::MiddleLeft, kLabel);
  return card;
}

// "LEVEL" and the level text, top right of a card.
Text& LevelBadge(Scene& s, Object& card, const char* name, const char* initial) {
  Label(s, "LevelCaption", &card, "LEVEL", 18, kTopRight, {-86.f, -10.f}, {100.f, 46.f},
        TextAnchor::MiddleRight, kLabel);
  return TextOf(Label(s, name, &card, initial, 36, kTopRight, {-18.f, -10.f}, {64.f, 46.f},
                      TextAnchor::MiddleRight, kStripe));
}

// The price button, bottom right of a card; returns its text.
Text& BuyButton(Scene& s, const Sounds& sounds, Object& card, const char* button, const char* text,
                std::string label, Upgrade& shop, const char* method) {
  Object& b = MakeButton(s, sounds, button, &card, label, 28, kBottomRight, {-18.f, 14.f},
                         {264.f, 68.f}, kBuy);
  // The method is bound by its name as a string, so a renamed Upgrade method is not caught by the
  // compiler; the strings in BuildUpgradeShop have to follow it.
  ButtonOf(b).onClick.AddPersistent(&shop, method);
  // Relies on MakeButton giving the button a child called "Text", and the result is used
  // unchecked. The lookup has to come before SetName, which replaces that name.
  Object& t = b.GetTransform().Find("Text")->GetObject();
  t.SetName(text);
  TextOf(t).color = kBuyText;
  TextOf(t).fontStyle = FontStyle::Bold;
  TextOf(t).wrap = false;
  return TextOf(t);
}

// One row of the table in BuildUpgradeShop. The two member pointers say which Upgrade fields
// receive the level text and the button text, so one function can fill different fields for each
// card.
struct LevelCard {
  UpgradeKind kind;
  CardText text;
  const char* levelText;
  const char* button;
  const char* buttonText;
  const char* method;
  Ref<Text> Upgrade::*levelRef;
  Ref<Text> Upgrade::*buttonRef;
};

void BuildLevelCard(Scene& s, const Sounds& sounds, Object& root, Upgrade& shop, const LevelCard& c,
                    float y) {
  Object& card = Card(s, root, c.text, kTopLeft, {40.f, y});
  shop.*c.levelRef = &LevelBadge(s, card, c.levelText, "01");
  // Pips, Text_Now and Text_Next are indexed by the kind's numeric value, so the enum's values
  // must stay within the size of those arrays.
  const std::size_t i = static_cast<std::size_t>(c.kind);
  // Pips are appended in level order, the first at x = 30 and the next at 96, which leaves 8
  // between bars 58 wide. Running this twice on one shop would append a second set behind the
  // first.
  for (int p = 0; p < Upgrade::kMaxLevel; ++p) {
    Object& pip = Box(s, "Pip" + std::to_string(p + 1), &card, kBottomLeft,
                      {30.f + 66.f * static_cast<float>(p), 58.f}, {58.f, 10.f}, shop.PipOff);
    shop.Pips[i].push_back(pip.GetComponent<UIImage>());
  }
  // The bottom line shares the card's width of 620: the current value takes 30 to 166, the arrow
  // 166 to 188, the next value 192 to 324, and the button starts at 620 - 18 - 264 = 338. Widening
  // one of them means moving the others.
  shop.Text_Now[i] = &TextOf(Label(s, "Now", &card, "-", 26, kBottomLeft, {30.f, 12.f},
                                   {136.f, 38.f}, TextAnchor::MiddleLeft));
  Label(s, "Arrow", &card, ">", 26, kBottomLeft, {166.f, 12.f}, {22.f, 38.f},
        TextAnchor::MiddleCenter, kLabel);
  shop.Text_Next[i] = &TextOf(Label(s, "Next", &card, "-", 26, kBottomLeft, {192.f, 12.f},
                                    {132.f, 38.f}, TextAnchor::MiddleLeft, kNext));
  shop.*c.buttonRef =
      &BuyButton(s, sounds, card, c.button, c.buttonText, "Upgrade", shop, c.method);
}

// One effect of a purchase on the stand, off until a purchase replays it.
Object& Effect(Scene& s, Object& parent, const char* name, glm::vec3 position,
               ParticleSettings settings) {
  Object& o = s.CreateObject(name, &parent);
  o.GetTransform().SetPosition(position);
  // A turn of -90 degrees about x carries the forward z axis onto +y.
  o.GetTransform().SetEulerAngles({-90.f, 0.f, 0.f});  // emit upward
  o.AddComponent<ParticleSystem>(settings);
  o.SetActive(false);
  return o;
}

void BuildEffects(Scene& s, Upgrade& shop) {
  Object& root = s.CreateObject("UpgradeEffects");
  // The three settings form a chain: glow starts as a copy of sparks and shine as a copy of glow.
  // A change here therefore reaches the later effects unless they override the field; duration,
  // lifetime, cone angle and additive blending are set just once.
  ParticleSettings sparks;  // around the wheels: hot sparks off the stand
  sparks.duration = 1.2f;
  sparks.startLifetime = 0.9f;
  sparks.startSpeed = 2.6f;
  sparks.startSize = 0.06f;
  sparks.startColor = {1.f, 0.62f, 0.18f, 1.f};
  sparks.gravityModifier = 0.6f;
  sparks.emissionRate = 90.f;
  sparks.coneAngle = 35.f;
  sparks.shapeRadius = 2.3f;
  sparks.endSize = 0.4f;
  sparks.additive = true;
  shop.WheelPaticles = &Effect(s, root, "WheelPaticles", {0.f, 0.2f, 0.f}, sparks);

  ParticleSettings glow = sparks;  // over the engine bay: a blue flare
  glow.startColor = {0.35f, 0.6f, 1.f, 0.9f};
  glow.startSpeed = 1.4f;
  glow.startSize = 0.14f;
  glow.gravityModifier = 0.f;
  glow.emissionRate = 60.f;
  glow.shapeRadius = 0.6f;
  glow.endSize = 2.f;
  shop.EngineParticle = &Effect(s, root, "EngineParticle", {0.35f, 1.f, 1.5f}, glow);

  // Takes over from glow the zero gravity and the end size of 2, as well as what glow kept from
  // sparks.
  ParticleSettings shine = glow;  // over the whole body: a white shimmer
  shine.startColor = {1.f, 0.95f, 0.85f, 0.7f};
  shine.startSpeed = 0.7f;
  shine.startSize = 0.08f;
  shine.emissionRate = 120.f;
  shine.shapeRadius = 2.2f;
  shop.BodyParticle = &Effect(s, root, "BodyParticle", {0.f, 0.6f, 0.f}, shine);
}

void BuildSounds(Scene& s, Upgrade& shop) {
  Object& root = s.CreateObject("UpgradeSounds");
  // Ties a sound object's name and clip to the Upgrade field that will hold its source. Engine and
  // steering use the same clip but get separate sources.
  struct Cue {
    const char* name;
    const char* clip;
    Ref<AudioSource> Upgrade::*ref;
  };
  const Cue cues[] = {
      {"Buy_Engine", "Sounds/ui_confirm", &Upgrade::Buy_Engine},
      {"Buy_Speed", "Sounds/whoosh_high", &Upgrade::Buy_Speed},
      {"Buy_Brake", "Sounds/pop", &Upgrade::Buy_Brake},
      {"Buy_Steering", "Sounds/ui_confirm", &Upgrade::Buy_Steering},
      {"Buy_Nitro", "Sounds/whoosh", &Upgrade::Buy_Nitro},
      {"Buy_NotDamagable", "Sounds/coin", &Upgrade::Buy_NotDamagable},
  };
  for (const Cue& cue : cues) shop.*cue.ref = &MakeSound(s, cue.name, &root, cue.clip, 0.8f);
}

}  // namespace

Upgrade& BuildUpgradeShop(lobby_scene::Lobby& l, UIScreen& screen) {
  Scene& s = *l.scene;
  Object& root = screen.GetObject();
  // The shop sits on the screen's object, and each call adds another component, so this is meant
  // to run once per screen.
  Upgrade& shop = root.AddComponent<Upgrade>();
  shop.CarManager_Script = l.garage;
  shop.LobbyManager_Script = l.lobby;
  // Read once, at this moment: the garage's own CarsPropertiesUI_Script must be set before this
  // function runs, or the shop keeps the unset reference. Without a garage the field is left as it
  // was.
  if (l.garage) shop.CarsPropertiesUI_Script = l.garage->CarsPropertiesUI_Script;
  const Sounds sounds{l.clickSound, l.hoverSound};

  // The hints are fixed texts, not worked out from the shop's values, so a change to an upgrade's
  // step has to be repeated here by hand.
  const LevelCard levels[] = {
      {UpgradeKind::Engine,
       {"EngineCard", "ENGINE", "+7% torque a level"},
       "Text_Lv_Engine",
       "EngineButton",
       "Text_BtnEngine",
       "OnEngineTorque",
       &Upgrade::Text_Lv_Engine,
       &Upgrade::Text_BtnEngine},
      {UpgradeKind::Speed,
       {"SpeedCard", "TOP SPEED", "+7% top speed a level"},
       "Text_Lv_Speed",
       "SpeedButton",
       "Text_BtnSpeed",
       "OnMaximumSpeed",
       &Upgrade::Text_Lv_Speed,
       &Upgrade::Text_BtnSpeed},
      {UpgradeKind::Brake,
       {"BrakeCard", "BRAKES", "+10% brake torque a level"},
       "Text_Lv_Brake",
       "BrakeButton",
       "Text_BtnBrake",
       "OnBrakeTorque",
       &Upgrade::Text_Lv_Brake,
       &Upgrade::Text_BtnBrake},
      {UpgradeKind::Steering,
       {"SteeringCard", "STEERING HELP", "+0.1 steering assist a level"},
       "Text_Lv_SteeringHelper",
       "SteeringButton",
       "Text_BtnSteeringHelper",
       "OnSteeringsHelper",
       &Upgrade::Text_Lv_SteeringHelper,
       &Upgrade::Text_BtnSteeringHelper},
  };
  float y = kTopOfCards;
  for (const LevelCard& card : levels) {
    BuildLevelCard(s, sounds, root, shop, card, y);
    y -= kCardHeight + kCardGap;
  }

  // NOS and turbo, once per car.
  Object& nitro = Card(s, root, {"NitroTurboCard", "NOS + TURBO", "Boost button + turbo"},
                       kTopRight, {-40.f, kTopOfCards});
  shop.Text_Lv_NitroTurbo = &LevelBadge(s, nitro, "Text_Lv_NitroTurbo", "--");
  // A single bar, since this is fitted once. Its width of 190 equals three level pips with their
  // gaps, 3 * 58 + 2 * 8.
  shop.Pip_NitroTurbo = Box(s, "Pip", &nitro, kBottomLeft, {30.f, 58.f}, {190.f, 10.f}, shop.PipOff)
                            .GetComponent<UIImage>();
  // The price is copied into the label while the screen is built; a later change of
  // Price_NosAndTurbo does not reach this text by itself.
  shop.Text_BtnNitroTurbo =
      &BuyButton(s, sounds, nitro, "NitroTurboButton", "Text_BtnNitroTurbo",
                 "Fit  " + std::to_string(shop.Price_NosAndTurbo), shop, "OnNosAndTurbo");

  // No damage, free, for every car.
  Object& armour = Card(s, root, {"DamageableCard", "NO DAMAGE", "Every car, free"}, kTopRight,
                        {-40.f, kTopOfCards - kCardHeight - kCardGap});
  // This card sits at -240 - 150 - 12 = -402, level with the second card on the left.
  shop.Text_Damageable = &LevelBadge(s, armour, "Text_Damageable", "--");
  shop.Pip_Damageable =
      Box(s, "Pip", &armour, kBottomLeft, {30.f, 58.f}, {190.f, 10.f}, shop.PipOff)
          .GetComponent<UIImage>();
  shop.Text_BtnDamageable = &BuyButton(s, sounds, armour, "DamageableButton", "Text_BtnDamageable",
                                       "FREE", shop, "OnNotDamagable");

  BuildEffects(s, shop);
  BuildSounds(s, shop);
  // The component belongs to the screen's object, so the reference is good only as long as that
  // object lives.
  return shop;
}

}  // namespace gh
