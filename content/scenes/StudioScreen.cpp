/*
 * Builds the paint studio's interface: a title row, a strip of tabs, a panel for each tab, a spray
 * effect and the camera viewpoints. BuildStudioScreen creates the Studio component first, because
 * the builders reach it through the shared Ui bundle, to bind button presses to its methods by
 * name or to store widgets in its fields. Small helpers make rows, swatches, picture buttons and
 * sliders, and the panel functions combine them. No press is handled here; an index bound with the
 * method tells Studio which option was picked. Lists are filled in index order, so that order must
 * be kept.
 */
#include "content/scenes/StudioScreen.h"

#include <array>
#include <string>

#include "content/scenes/LobbySet.h"
#include "content/scenes/LobbyWidgets.h"
#include "content/scenes/StudioThumbnails.h"
#include "content/vinyls/VinylTextures.h"
#include "content/wheels/RimModel.h"
#include "content/wheels/TireModel.h"
#include "customisation/PaintPalette.h"
#include "customisation/Studio.h"
#include "customisation/StudioMarks.h"
#include "customisation/StudioSuspensionPanel.h"
#include "lobby/ButtonAnim_1.h"
#include "lobby/CarManager.h"
#include "lobby/LobbyManager.h"
#include "lobby/UIScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "settings/click_sound.h"

namespace gh::lobby_scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

using ui::ButtonOf;
using ui::CaptionOf;
using ui::kBottom, ui::kCentre, ui::kLeft, ui::kRight, ui::kTopLeft, ui::kTopRight;
using ui::Place;
using ui::RectOf;

constexpr vec4 kPlate{0.06f, 0.065f, 0.08f, 0.9f};
constexpr vec4 kTitlePlate{0.06f, 0.065f, 0.08f, 1.f};
// Fill of a button whose maker passes no colour of its own.
constexpr vec4 kCell{0.13f, 0.135f, 0.16f, 1.f};
using ui::kLabel;
// Dark ink for text on light or accent buttons, and the backing of the green badges.
constexpr vec4 kInk{0.08f, 0.08f, 0.09f, 1.f};
constexpr vec4 kApplied{0.2f, 0.8f, 0.35f, 1.f};

// Layout of the panel block along the bottom, in reference units.
constexpr float kPanelHeight = 300.f;
// The tab strip stands on top of the panel block, so the two together take 372 units of height.
constexpr float kTabHeight = 72.f;
// Space at the left of a row kept for its title; containers start after it, so titles and controls
// line up from row to row.
constexpr float kRowLabelWidth = 190.f;
constexpr float kSwatch = 88.f;
// Swatch width plus the gap of 10 that Swatches uses. PaintPanel places the finishes with it, so a
// change to either size or gap has to be made here as well.
constexpr float kStep = 98.f;

// The position in this list is the index sent to OnMainItems and the index of the panel, so the
// order must match the calls in BuildPanels.
const char* const kTabNames[Studio::kTabCount] = {
    "PAINT", "ROOF",       "WINDOWS", "LAMP GLASS", "HEADLIGHTS", "TYRES",
    "RIMS",  "RIM COLOUR", "SMOKE",   "SUSPENSION", "BODY KIT"};

// Plain references bundled for the builders. The bundle lives on the stack of BuildStudioScreen,
// so nothing that outlasts the build may keep a pointer to it.
struct Ui {
  Lobby& l;
  Scene& s;
  Studio& studio;
};

Object& Label(Ui& u, std::string name, Object& parent, std::string text, int size,
              TextAnchor align = TextAnchor::MiddleLeft, vec4 colour = kWhite) {
  return ui::Label(u.s, std::move(name), &parent, std::move(text), size, align, colour);
}

// A pressable control with the lobby's press feedback and click and hover sounds; the
// studio's keys give a little deeper than the garage's.
Object& MakeButton(Ui& u, std::string name, Object& parent, std::string label, int fontSize,
                   vec4 colour = kCell) {
  Object& o = ui::MakeButton(u.s, SoundsOf(u.l), std::move(name), &parent, std::move(label),
                             fontSize, colour);
  // The component is used without a check, so the shared button maker has to have added a
  // ButtonAnim_1.
  o.GetComponent<ButtonAnim_1>()->clickedScale = vec3(0.92f);
  return o;
}

// A coloured rectangle for decoration only. It is no raycast target, so a press on a mark or tag
// still reaches the button beneath.
Object& Bar(Ui& u, const char* name, Object& parent, vec2 anchor, vec2 at, vec2 size, vec4 c) {
  Object& bar = Place(UIFactory::CreateImage(u.s, name, &parent, c), anchor, at, size);
  bar.GetComponent<UIImage>()->raycastTarget = false;
  return bar;
}

// The two marks every pick button carries: an orange frame for this visit's pick and a
// green corner badge for what the car wore when the studio opened (or at the last Apply).
void AddMarks(Ui& u, Object& button, vec2 size, Studio::Marks* applied, const char* appliedName,
              Studio::Marks* chosen, const char* chosenName) {
  // A null list means that this kind of mark is not wanted; the matching name is then unused and
  // may be null too.
  if (chosen) {
    Object& frame = UIFactory::CreateElement(u.s, chosenName, &button);
    RectOf(frame).Stretch();
    // The frame lies outside the button. For an 88 swatch the top and bottom bars start 6 to the
    // left and are 100 wide, covering the corners, while the side bars stay 88 high.
    constexpr float t = 6.f;
    Bar(u, "Top", frame, kTopLeft, {-t, t}, {size.x + 2 * t, t}, kAccent);
    Bar(u, "Bottom", frame, {0.f, 0.f}, {-t, -t}, {size.x + 2 * t, t}, kAccent);
    Bar(u, "Left", frame, kTopLeft, {-t, 0.f}, {t, size.y}, kAccent);
    Bar(u, "Right", frame, kTopRight, {t, 0.f}, {t, size.y}, kAccent);
    frame.SetActive(false);
    // The mark's place in the list is its option index, so AddMarks has to be called once for each
    // button, in button order, even though the marks start hidden.
    chosen->emplace_back(&frame);
  }
  if (applied) {
    // The badge hangs 6 units over the top right corner, and the dark plate of 30 leaves a rim of
    // 5 around the green dot of 20.
    Object& badge = Bar(u, appliedName, button, kTopRight, {6.f, 6.f}, {30.f, 30.f}, kInk);
    Bar(u, "Dot", badge, kCentre, {0.f, 0.f}, {20.f, 20.f}, kApplied);
    badge.SetActive(false);
    applied->emplace_back(&badge);
  }
}

// Takes y as a distance down from the panel's top and negates it, since positions grow upwards.
// The title box is capped at 88, so in a row 150 high the title stays level with the first line of
// controls.
Object& Row(Ui& u, Object& panel, const char* name, const char* title, float y, float height) {
  Object& row =
      Place(UIFactory::CreateElement(u.s, name, &panel), kTopLeft, {24.f, -y}, {1880.f, height});
  Place(Label(u, "Title", row, title, 30, TextAnchor::MiddleLeft, kLabel), kTopLeft, {0.f, 0.f},
        {kRowLabelWidth - 10.f, std::min(height, 88.f)});
  return row;
}

// A pick button at grid position `i` of a container; its name is its list position.
Object& Pick(Ui& u, Object& container, const char* method, int i, vec2 at, vec2 size,
             std::string label = {}, int fontSize = 24) {
  Object& b = Place(MakeButton(u, std::to_string(i), container, std::move(label), fontSize),
                    kTopLeft, at, size);
  // The method is given as text, so the compiler does not notice a misspelt or renamed one. The
  // index i is bound here and arrives as the argument of the call.
  ButtonOf(b).onClick.AddPersistent(&u.studio, method, i);
  return b;
}

// An invisible holder that fills the row from x to its right edge. Buttons inside are named by
// number alone, so separate holders keep equal numbers in one row apart.
Object& Container(Ui& u, Object& row, const char* name, float x = kRowLabelWidth) {
  Object& c = UIFactory::CreateElement(u.s, name, &row);
  RectOf(c).Stretch({x, 0.f}, {0.f, 0.f});
  return c;
}

// The 13 palette colours as swatches calling `method`, with the marks of both lists.
Object& Swatches(Ui& u, Object& row, const char* method, Studio::Marks* applied,
                 const char* appliedName, Studio::Marks* chosen, const char* chosenName,
                 float size = kSwatch) {
  // The holder takes the name of the bound method, so renaming the method here also changes the
  // object's name.
  Object& c = Container(u, row, method);
  for (int i = 0; i < PaintPalette::kCount; ++i) {
    // The step follows the size: swatches of 88 stand 98 apart, those of 80 stand 90 apart.
    Object& b = Pick(u, c, method, i, {(size + 10.f) * i, 0.f}, {size, size});
    // At(i) is dereferenced directly, which relies on the loop staying below kCount.
    b.GetComponent<UIImage>()->color = PaintPalette::ToFloat(*PaintPalette::At(i));
    AddMarks(u, b, {size, size}, applied, appliedName, chosen, chosenName);
  }
  return c;
}

// A row titled `title` holding the palette swatches.
Object& SwatchRow(Ui& u, Object& panel, const char* name, const char* title, const char* method,
                  Studio::Marks* applied, const char* appliedName, Studio::Marks* chosen,
                  const char* chosenName) {
  Object& row = Row(u, panel, name, title, 14.f, kSwatch);
  Swatches(u, row, method, applied, appliedName, chosen, chosenName);
  return row;
}

// A button showing a picture inset in a frame that the studio tints.
Object& PictureButton(Ui& u, Object& container, const char* method, int i, vec2 at, vec2 size,
                      const std::string& picture, const std::string& caption) {
  Object& b = Pick(u, container, method, i, at, size);
  b.GetComponent<UIImage>()->color = StudioMarks::kPlainTint;
  // A caption reserves 30 units at the bottom. A finish tile of 94 by 118 leaves 82 by 76 for its
  // picture after the inset of 6 on each side.
  const float captionHeight = caption.empty() ? 0.f : 30.f;
  Object& pic = Place(UIFactory::CreateImage(u.s, "Picture", &b), kTopLeft, {6.f, -6.f},
                      {size.x - 12.f, size.y - 12.f - captionHeight});
  UIImage& image = *pic.GetComponent<UIImage>();
  image.SetTexture(picture);
  image.preserveAspect = true;
  // The picture covers most of the button, so it must let presses through.
  image.raycastTarget = false;
  if (!caption.empty()) {
    Object& label = Place(Label(u, "Caption", b, caption, 22, TextAnchor::MiddleCenter, kLabel),
                          kBottom, {0.f, 2.f}, {size.x, 28.f});
    // A long finish name shrinks to its frame.
    Text& text = *label.GetComponent<Text>();
    text.bestFit = true;
    text.minSize = 14;
    text.maxSize = 22;
  }
  return b;
}

// Starts at min and attaches no listener; the callers hand the Slider to Studio through a field
// instead. The control sits 24 below the row's top, which leaves room for labels underneath.
Object& MakeSlider(Ui& u, Object& row, const char* name, float min, float max, bool whole, float x,
                   float width) {
  Object& o = Place(UIFactory::CreateSlider(u.s, name, &row, min, max, min), kTopLeft, {x, -24.f},
                    {width, 44.f});
  Slider& slider = *o.GetComponent<Slider>();
  slider.SetWholeNumbers(whole);
  // The fill is looked up in the scene by the slider's name, so a new slider needs a name that no
  // other one uses. If none is found, the fill keeps its default colour.
  if (Object* fill = u.s.Find(std::string(name) + "/Fill"))
    fill->GetComponent<UIImage>()->color = kAccent;
  return o;
}

// --- the panels

void PaintPanel(Ui& u, Object& panel, bool zone2) {
  // Both paint zones share this layout. zone2 switches the methods, object names and Studio lists
  // together, so an addition needs both variants or one tab would change the other zone's state.
  Studio& st = u.studio;
  Object& colours =
      SwatchRow(u, panel, "ColourRow", "COLOUR", zone2 ? "CarColor2_Color" : "CarColor1_Color",
                zone2 ? &st.Applieds_Of_CarColo2 : &st.Applieds_Of_CarColo1,
                zone2 ? "Applieds_Of_CarColo2" : "Applieds_Of_CarColo1",
                zone2 ? &st.Choosens_Of_CarColo2 : &st.Choosens_Of_CarColo1,
                zone2 ? "Choosens_Of_CarColo2" : "Choosens_Of_CarColo1");

  // Finishes, right of the swatches: a sphere in each finish.
  const char* finishMethod = zone2 ? "OnCarColor2_MaterialTypes" : "OnCarColor1_MaterialTypes";
  // Thirteen steps of 98 after the title space, plus 6, give x = 1470. The last swatch ends at 190
  // + 12 * 98 + 88 = 1454, which leaves a gap of 16.
  Object& finishes =
      Container(u, colours, zone2 ? "CarColor2_MaterialTypes" : "CarColor1_MaterialTypes",
                kRowLabelWidth + 13 * kStep + 6.f);
  static const char* const kFinishes[4] = {"SOLID", "METAL", "MATTE", "CHROME"};
  for (int i = 0; i < 4; ++i) {
    // The tile is 118 high, 30 more than the row, to make room for its caption. It ends at 14 +
    // 118 = 132, just above the vinyl row at 140.
    Object& b =
        PictureButton(u, finishes, finishMethod, i, {i * 100.f, 0.f}, {94.f, kSwatch + 30.f},
                      StudioThumbnails::Path("Finish", i), kFinishes[i]);
    (zone2 ? st.CarColor2_MaterialTypes : st.CarColor1_MaterialTypes)
        .emplace_back(b.GetComponent<UIImage>());
    // No chosen frames are made here: the button images stored in the MaterialTypes list are what
    // Studio gets for showing the pick.
    AddMarks(u, b, {94.f, kSwatch + 30.f},
             zone2 ? &st.Applieds_Of_CarBody2 : &st.Applieds_Of_CarBody1,
             zone2 ? "Applieds_Of_CarBody2" : "Applieds_Of_CarBody1", nullptr, nullptr);
  }

  // Vinyls: plain paint, the car's own, then the numbered ones, two rows of nine.
  Object& vinyls = Row(u, panel, "VinylRow", "VINYL", 140.f, 150.f);
  const vec2 thumb{176.f, 70.f};
  // Turns a slot number into a grid position, nine to a row. Slot 8 ends the first row at x =
  // 1488, and slot 9 starts the second at (0, -80).
  const auto at = [&thumb](int slot) {
    return vec2((thumb.x + 10.f) * (slot % 9), -(thumb.y + 10.f) * (slot / 9));
  };
  Object& specials = Container(u, vinyls, zone2 ? "Vinyl2Specials" : "Vinyl1Specials");
  Object& plain = Place(MakeButton(u, zone2 ? "OnJustolor2" : "OnJustolor", specials, "PLAIN", 26,
                                   {0.95f, 0.95f, 0.96f, 1.f}),
                        kTopLeft, at(0), thumb);
  CaptionOf(plain).color = kInk;
  ButtonOf(plain).onClick.AddPersistent(&st, zone2 ? "OnJustolor2" : "OnJustolor");
  // Under the own-vinyl button: what a car without one shows in its place.
  Object& none =
      Place(UIFactory::CreateImage(u.s, "NoOwnVinyl", &specials, kCell), kTopLeft, at(1), thumb);
  none.GetComponent<UIImage>()->raycastTarget = false;
  Place(Label(u, "Caption", none, "NO STOCK", 22, TextAnchor::MiddleCenter, kLabel), kCentre,
        {0.f, 0.f}, thumb);
  // Shares slot 1 with the NO STOCK picture and is created after it, so it covers the picture for
  // as long as it is shown.
  Object& own = Place(
      MakeButton(u, zone2 ? "OwnVinyl2" : "OwnVinyl1", specials, "", 24, {1.f, 1.f, 1.f, 1.f}),
      kTopLeft, at(1), thumb);
  ButtonOf(own).onClick.AddPersistent(&st, zone2 ? "OnOwnViny2" : "OnOwnVinyl");
  Object& tag = Bar(u, "Tag", own, {0.f, 0.f}, {0.f, 0.f}, {86.f, 26.f}, {1.f, 1.f, 1.f, 0.85f});
  Place(Label(u, "Caption", tag, "STOCK", 20, TextAnchor::MiddleCenter, kInk), kCentre, {0.f, 0.f},
        {86.f, 26.f});
  // Built by hand instead of by AddMarks because Studio keeps this badge in a single field, not in
  // a list; adding it to the vinyl list would shift the numbered vinyls by one.
  Object& ownMark = Bar(u, zone2 ? "Applied_OwnTex2" : "Applied_OwnTex1", own, kTopRight,
                        {6.f, 6.f}, {30.f, 30.f}, kInk);
  Bar(u, "Dot", ownMark, kCentre, {0.f, 0.f}, {20.f, 20.f}, kApplied);
  ownMark.SetActive(false);
  (zone2 ? st.OwnVinyl2 : st.OwnVinyl1) = &own;
  (zone2 ? st.Applied_OwnTex2 : st.Applied_OwnTex1) = &ownMark;

  const char* vinylMethod = zone2 ? "Abstract_CarBody2" : "Abstract_CarBody1";
  Object& numbered = Container(u, vinyls, vinylMethod);
  for (int i = 0; i < VinylTextures::kCount; ++i) {
    // Slots 0 and 1 belong to PLAIN and the car's own vinyl, so vinyl 0 goes to slot 2 and vinyl 7
    // opens the second row. The bound index stays i, without the shift.
    Object& b = Pick(u, numbered, vinylMethod, i, at(i + 2), thumb);
    UIImage& image = *b.GetComponent<UIImage>();
    // White leaves the picture's colours as they are; the default dark cell colour would tint it.
    image.color = kWhite;
    image.SetTexture(std::string(VinylTextures::kPrefix) + std::to_string(i));
    AddMarks(u, b, thumb, zone2 ? &st.Applieds_Of_CarTex2 : &st.Applieds_Of_CarTex1,
             zone2 ? "Applieds_Of_CarTex2" : "Applieds_Of_CarTex1",
             zone2 ? &st.Choosens_Of_CarTex2 : &st.Choosens_Of_CarTex1,
             zone2 ? "Choosens_Of_CarTex2" : "Choosens_Of_CarTex1");
  }
}

// A tint row and a transparency row with its cancel key.
void GlassPanel(Ui& u, Object& panel, bool windows) {
  // The windows flag picks one complete set of names, lists and fields, for the window tab or the
  // lamp glass tab.
  Studio& st = u.studio;
  SwatchRow(u, panel, "TintRow", "TINT", windows ? "OnWindowsColor" : "OnGlassColor",
            windows ? &st.Applieds_Of_WindowColor : &st.Applieds_Of_GlassColor,
            windows ? "Applieds_Of_WindowColor" : "Applieds_Of_GlassColor",
            windows ? &st.Choosens_Of_WindowColor : &st.Choosens_Of_GlassColor,
            windows ? "Choosens_Of_WindowColor" : "Choosens_Of_GlassColor");
  Object& shade = Row(u, panel, "ShadeRow", "SHADE", 150.f, 88.f);
  const char* name = windows ? "WindowsTransparency" : "GlassTransparency";
  // Whole steps from 0 to 255, with the clear end on the left and the dark end on the right.
  Object& slider = MakeSlider(u, shade, name, 0.f, 255.f, true, kRowLabelWidth, 900.f);
  (windows ? st.WindowsTransparency : st.GlassTransparency) = slider.GetComponent<Slider>();
  Place(Label(u, "Clear", shade, "CLEAR", 24, TextAnchor::MiddleLeft, kLabel), kTopLeft,
        {kRowLabelWidth, -66.f}, {200.f, 30.f});
  // Starts at 700 and is 200 wide, so its right-aligned text ends with the slider at 900. A change
  // of slider width has to move it.
  Place(Label(u, "Dark", shade, "DARK", 24, TextAnchor::MiddleRight, kLabel), kTopLeft,
        {kRowLabelWidth + 700.f, -66.f}, {200.f, 30.f});
  const char* cancel = windows ? "OnX_WindowsTransparency" : "OnX_GlassTransparency";
  // Stands 40 past the slider's end. One string serves as both the button's name and the bound
  // method.
  Object& x = Place(MakeButton(u, cancel, shade, "UNDO", 28), kTopLeft,
                    {kRowLabelWidth + 940.f, -8.f}, {180.f, 76.f});
  ButtonOf(x).onClick.AddPersistent(&st, cancel);
}

// The layout shared by tabs that offer nothing but a palette colour: a swatch row and one line of
// explanation.
void ColourOnlyPanel(Ui& u, Object& panel, const char* title, const char* method,
                     Studio::Marks* applied, const char* appliedName, Studio::Marks* chosen,
                     const char* chosenName, const char* hint) {
  SwatchRow(u, panel, "ColourRow", title, method, applied, appliedName, chosen, chosenName);
  // The row is inset by 24 and its title takes 190, so the same sum lines the hint up with the
  // first swatch.
  Place(Label(u, "Hint", panel, hint, 28, TextAnchor::MiddleLeft, kLabel), kTopLeft,
        {24.f + kRowLabelWidth, -150.f}, {1400.f, 50.f});
}

void TyrePanel(Ui& u, Object& panel) {
  Studio& st = u.studio;
  Object& size = Row(u, panel, "SizeRow", "SIZE", 14.f, 110.f);
  // The slider has one whole stop for each entry of TireModel::Sizes(), and its value is an index
  // into that list, not a measurement.
  Object& slider =
      MakeSlider(u, size, "wheelSizeSlider", 0.f, static_cast<float>(TireModel::Sizes().size() - 1),
                 true, kRowLabelWidth, 640.f);
  st.wheelSizeSlider = slider.GetComponent<Slider>();
  // Two Studio fields refer to this one slider, so both have to be set again if it is ever
  // replaced.
  st.TireSize_Slider = st.wheelSizeSlider;
  for (int i = 0; i < static_cast<int>(TireModel::Sizes().size()); ++i) {
    // The step of 213 is the slider's 640 divided by three gaps, which suits four sizes. With
    // another count the pictures would drift away from the stops.
    Object& pic = Place(UIFactory::CreateImage(u.s, "TyreSize" + std::to_string(i), &size),
                        kTopLeft, {kRowLabelWidth - 32.f + 213.f * i, -64.f}, {52.f, 52.f});
    pic.GetComponent<UIImage>()->SetTexture(StudioThumbnails::Path("TyreSize", i));
    pic.GetComponent<UIImage>()->raycastTarget = false;
  }
  Object& x = Place(MakeButton(u, "OnX_TireSize", size, "UNDO", 28), kTopLeft,
                    {kRowLabelWidth + 700.f, -8.f}, {180.f, 76.f});
  ButtonOf(x).onClick.AddPersistent(&st, "OnX_TireSize");

  Object& rubber = Row(u, panel, "TyreRow", "TYRE", 140.f, 140.f);
  Object& c = Container(u, rubber, "SetWheelMaterial");
  static const char* const kTyres[6] = {"BLACK",      "WORN",     "SHINE",
                                        "WHITE WALL", "RED LINE", "SPORT"};
  // The index selects the thumbnail and the caption and is what SetWheelMaterial receives, so the
  // three orders must agree.
  for (int i = 0; i < 6; ++i) {
    Object& b = PictureButton(u, c, "SetWheelMaterial", i, {i * 170.f, 0.f}, {160.f, 140.f},
                              StudioThumbnails::Path("TyreMaterial", i), kTyres[i]);
    AddMarks(u, b, {160.f, 140.f}, &st.Applieds_Of_Tyers, "Applieds_Of_Tyers",
             &st.Choosens_Of_Tyers, "Choosens_Of_Tyers");
  }
}

void RimPanel(Ui& u, Object& panel) {
  Studio& st = u.studio;
  // The titles are left empty because the buttons made below take their place.
  Object& designs = Row(u, panel, "DesignRow", "", 14.f, 124.f);
  Object& finishes = Row(u, panel, "FinishRow", "", 152.f, 124.f);
  // The two row titles are the rim-type buttons: the row in use is lit.
  static const char* const kTypes[2] = {"DESIGN", "FINISH"};
  Object* rows[2] = {&designs, &finishes};
  Object& types = UIFactory::CreateElement(u.s, "DiskMainBtns", &panel);
  RectOf(types).Stretch();
  for (int i = 0; i < 2; ++i) {
    // The button covers the title space: it starts at 24 and is 170 wide, ending at 194, while the
    // tiles begin at 24 + 190 = 214. Its y repeats the row's own, 14 or 152, and must follow it.
    Object& b = Place(MakeButton(u, std::to_string(i), types, kTypes[i], 26), kTopLeft,
                      {24.f, i == 0 ? -14.f : -152.f}, {kRowLabelWidth - 20.f, 124.f});
    b.GetComponent<UIImage>()->color = StudioMarks::kPlainTint;
    ButtonOf(b).onClick.AddPersistent(&st, "SetDiskMaterial2", i);
    st.DiskMainBtns.emplace_back(b.GetComponent<UIImage>());
    (void)rows;
  }
  Object& rims = Container(u, designs, "SetDiskIndex");
  // The tile count follows the model's list. Beside the title 1690 units remain, enough for twelve
  // tiles at a step of 132.
  const int rimCount = static_cast<int>(RimModel::Designs().size());
  for (int i = 0; i < rimCount; ++i) {
    Object& b = PictureButton(u, rims, "SetDiskIndex", i, {i * 132.f, 0.f}, {124.f, 124.f},
                              StudioThumbnails::Path("Rim", i), "");
    // Pick has already bound SetDiskIndex, so one press makes both calls. The added argument 0 is
    // the one the DESIGN button sends, so picking a rim also selects that row.
    ButtonOf(b).onClick.AddPersistent(&st, "SetDiskMaterial2", 0);
    AddMarks(u, b, {124.f, 124.f}, &st.Applieds_Of_Rims, "Applieds_Of_Rims", &st.Choosens_Of_Rims,
             "Choosens_Of_Rims");
  }
  Object& materials = Container(u, finishes, "SetDiskMaterial");
  static const char* const kRimFinishes[5] = {"CHROME", "GLOSS", "MATTE", "BRUSHED", "CARBON"};
  for (int i = 0; i < 5; ++i) {
    Object& b = PictureButton(u, materials, "SetDiskMaterial", i, {i * 170.f, 0.f}, {160.f, 124.f},
                              StudioThumbnails::Path("RimMaterial", i), kRimFinishes[i]);
    // Argument 1 matches the FINISH button, in the same way as 0 does for the designs above.
    ButtonOf(b).onClick.AddPersistent(&st, "SetDiskMaterial2", 1);
    // This list holds the button images themselves, not frames, so AddMarks gets null for the
    // chosen marks. Passing the list there too would add a second entry for each finish.
    st.Choosens_Of_RimsMaterial.emplace_back(b.GetComponent<UIImage>());
    AddMarks(u, b, {160.f, 124.f}, &st.Applieds_Of_RimsMaterial, "Applieds_Of_RimsMaterial",
             nullptr, nullptr);
  }
}

void SuspensionPanel(Ui& u, Object& panel) {
  Studio& st = u.studio;
  const float min = StudioSuspensionPanel::kMinOffset, max = StudioSuspensionPanel::kMaxOffset;
  // One table row for each axle. field points at the Studio member that receives the slider, which
  // lets a single loop fill both.
  struct Axle {
    const char* row;
    const char* title;
    const char* name;
    float y;
    Ref<Slider>* field;
  };
  const Axle axles[] = {{"FrontRow", "FRONT", "FrontOffset", 14.f, &st.FrontOffset},
                        {"RearRow", "REAR", "RearOffset", 150.f, &st.RearOffset}};
  for (const Axle& a : axles) {
    Object& row = Row(u, panel, a.row, a.title, a.y, 110.f);
    // Not limited to whole numbers, so the offset can be set smoothly between the two limits.
    Object& slider = MakeSlider(u, row, a.name, min, max, false, kRowLabelWidth, 1100.f);
    Slider& s = *slider.GetComponent<Slider>();
    // MakeSlider leaves the value at the minimum, so it is moved to 0 here. No listener is told,
    // because nothing was changed by the player.
    s.SetValueWithoutNotify(0.f);
    *a.field = &s;
    Place(Label(u, "Narrow", row, "NARROW", 24, TextAnchor::MiddleLeft, kLabel), kTopLeft,
          {kRowLabelWidth, -72.f}, {300.f, 30.f});
    Place(Label(u, "Wide", row, "WIDE", 24, TextAnchor::MiddleRight, kLabel), kTopLeft,
          {kRowLabelWidth + 800.f, -72.f}, {300.f, 30.f});
  }
}

void BodyKitPanel(Ui& u, Object& panel) {
  Studio& st = u.studio;
  // The three rows start at 14, 104 and 196 and end at 94, 184 and 284, which fills nearly all of
  // the 300 units of the block. A further row needs a higher panel.
  Object& spoilers = Row(u, panel, "SpoilerRow", "SPOILER", 14.f, 80.f);
  Object& sc = Container(u, spoilers, "SetSpoiler");
  static const char* const kSpoilers[5] = {"NONE", "STOCK", "DUCKTAIL", "WING", "GT WING"};
  for (int i = 0; i < 5; ++i) {
    Object& b = Pick(u, sc, "SetSpoiler", i, {i * 230.f, 0.f}, {220.f, 80.f}, kSpoilers[i], 26);
    AddMarks(u, b, {220.f, 80.f}, &st.Applieds_Of_Spoilers, "Applieds_Of_Spoilers",
             &st.Choosens_Of_Spoilers, "Choosens_Of_Spoilers");
  }
  Object& scoops = Row(u, panel, "ScoopRow", "SCOOP", 104.f, 80.f);
  Object& pc = Container(u, scoops, "SetScoop");
  static const char* const kScoops[3] = {"TWIN", "BONNET", "ROOF"};
  for (int i = 0; i < 3; ++i) {
    Object& b = Pick(u, pc, "SetScoop", i, {i * 230.f, 0.f}, {220.f, 80.f}, kScoops[i], 26);
    AddMarks(u, b, {220.f, 80.f}, &st.Applieds_Of_Scoops, "Applieds_Of_Scoops",
             &st.Choosens_Of_Scoops, "Choosens_Of_Scoops");
  }
  // Starts at 910 within the row, past the last scoop button, which ends at 190 + 2 * 230 + 220 =
  // 870.
  Place(Label(u, "Hint", scoops, "Tap the fitted scoop again to remove it", 24,
              TextAnchor::MiddleLeft, kLabel),
        kTopLeft, {kRowLabelWidth + 720.f, 0.f}, {900.f, 80.f});
  Object& colour = Row(u, panel, "ColourRow", "COLOUR", 196.f, 88.f);
  // All the lists are null, so AddMarks adds nothing and these swatches show neither a pick nor an
  // applied colour.
  Swatches(u, colour, "SetExtra_Color", nullptr, nullptr, nullptr, nullptr, 80.f);
}

// --- the frame

void TitleRow(Ui& u, Object& root) {
  Studio& st = u.studio;
  Object& plate = Place(UIFactory::CreateImage(u.s, "StudioTitle", &root, kPlate), kTopLeft,
                        {0.f, -110.f}, {2400.f, 76.f});
  // With the anchors spread over the parent's width, sizeDelta.x is added to that width, so 0
  // makes the plate fit any screen. This replaces the 2400 given to Place.
  RectOf(plate).anchorMax = {1.f, 1.f};
  RectOf(plate).sizeDelta = {0.f, 76.f};
  // The studio's own name sits in the title bar, over the garage's, on an opaque plate so
  // that neither the garage title nor the white set shows through.
  Object& header = UIFactory::CreateLayer(u.s, "StudioHeader", &root);
  header.GetComponent<Canvas>()->overrideSorting = true;
  header.GetComponent<Canvas>()->sortingOrder = 2;  // over the title bar, under the popups
  Object& name = Place(UIFactory::CreateImage(u.s, "StudioName", &header, kTitlePlate), kTopLeft,
                       {140.f, -10.f}, {760.f, 90.f});
  name.GetComponent<UIImage>()->raycastTarget = false;
  Place(Label(u, "Title", name, "PAINT STUDIO", 54, TextAnchor::MiddleLeft, kAccent), kLeft,
        {24.f, 0.f}, {720.f, 90.f});
  Place(Label(u, "Hint", plate, "Every change is free and shows on the car at once", 28,
              TextAnchor::MiddleLeft, kLabel),
        kLeft, {40.f, 0.f}, {1000.f, 60.f});
  Place(Label(u, "PriceLabel", plate, "PRICE", 28, TextAnchor::MiddleRight, kLabel), kRight,
        {-580.f, 0.f}, {160.f, 60.f});
  // The text is only a starting value; Studio holds the reference through which the price can be
  // changed.
  Object& price = Place(Label(u, "PriceText", plate, "0", 40, TextAnchor::MiddleLeft), kRight,
                        {-440.f, 0.f}, {120.f, 60.f});
  st.PriceText = price.GetComponent<Text>();
  Object& apply = Place(MakeButton(u, "Apply", plate, "APPLY", 36, kAccent), kRight, {-30.f, 0.f},
                        {300.f, 64.f});
  CaptionOf(apply).color = kInk;
  ButtonOf(apply).onClick.AddPersistent(&st, "Apply");
}

void Tabs(Ui& u, Object& block) {
  Studio& st = u.studio;
  // A positive y lifts the strip by its own height, so it stands above the block instead of
  // covering the panels.
  Object& tabs = Place(UIFactory::CreateImage(u.s, "MainItems", &block, kPlate), kTopLeft,
                       {0.f, kTabHeight}, {1920.f, kTabHeight});
  RectOf(tabs).anchorMax = {1.f, 1.f};
  RectOf(tabs).sizeDelta = {0.f, kTabHeight};
  // 1920 less a margin of 24 on both sides is 1872. Eleven tabs get about 170 each, of which 6 is
  // the gap.
  const float width = 1872.f / Studio::kTabCount;
  for (int i = 0; i < Studio::kTabCount; ++i) {
    Object& tab = Place(MakeButton(u, std::to_string(i), tabs, kTabNames[i], 22), kTopLeft,
                        {24.f + width * i, -6.f}, {width - 6.f, kTabHeight - 10.f});
    // Tab 0 starts lit because BuildPanels leaves panel 0 active; the two starting choices have to
    // stay the same.
    tab.GetComponent<UIImage>()->color =
        i == 0 ? StudioMarks::kSelectedTint : StudioMarks::kTabTint;
    Text& label = CaptionOf(tab);
    label.color = kInk;
    label.wrap = false;  // a long name must not break inside a word
    ButtonOf(tab).onClick.AddPersistent(&st, "OnMainItems", i);
    st.MainItems.emplace_back(tab.GetComponent<UIImage>());
  }
}

// Creates the empty panels first and then fills them, including the hidden ones, so that Studio's
// lists are complete before a tab is pressed.
void BuildPanels(Ui& u, Object& block) {
  Studio& st = u.studio;
  Object& panels = UIFactory::CreateElement(u.s, "Panels", &block);
  RectOf(panels).Stretch();
  std::array<Object*, Studio::kTabCount> p{};
  for (int i = 0; i < Studio::kTabCount; ++i) {
    Object& panel = UIFactory::CreateElement(u.s, "Panel" + std::to_string(i), &panels);
    RectOf(panel).Stretch();
    // Only the first panel starts visible; switching is left to Studio, which gets the panels in
    // tab order.
    panel.SetActive(i == 0);
    st.Panels.emplace_back(&panel);
    p[static_cast<std::size_t>(i)] = &panel;
  }
  // The numbers are positions in kTabNames. Inserting a tab shifts the ones after it, here as well
  // as in the names.
  PaintPanel(u, *p[0], false);
  PaintPanel(u, *p[1], true);
  GlassPanel(u, *p[2], true);
  GlassPanel(u, *p[3], false);
  ColourOnlyPanel(u, *p[4], "BEAM", "Light_Color", &st.Applieds_Of_LightColor,
                  "Applieds_Of_LightColor", &st.Choosens_Of_LightColor, "Choosens_Of_LightColor",
                  "The colour of the headlight beams");
  TyrePanel(u, *p[5]);
  RimPanel(u, *p[6]);
  ColourOnlyPanel(u, *p[7], "COLOUR", "SetDiskColor", &st.Applieds_Of_RimsColor,
                  "Applieds_Of_RimsColor", &st.Choosens_Of_RimsColor, "Choosens_Of_RimsColor",
                  "The colour of the rims, over their finish");
  ColourOnlyPanel(u, *p[8], "SMOKE", "Smoke_Color", &st.Applieds_Of_SmokeColor,
                  "Applieds_Of_SmokeColor", &st.Choosens_Of_SmokeColor, "Choosens_Of_SmokeColor",
                  "The colour of the tyre smoke when the car slides");
  SuspensionPanel(u, *p[9]);
  BodyKitPanel(u, *p[10]);

  // Created after the panels so that it lies over them. It starts hidden, and Studio receives the
  // reference.
  Object& notice =
      UIFactory::CreatePanel(u.s, "NotAvailAble", &block, {0.05f, 0.05f, 0.06f, 0.94f});
  Place(
      Label(u, "Text", notice, "NOT AVAILABLE FOR THIS CAR", 44, TextAnchor::MiddleCenter, kAccent),
      kCentre, {0.f, 0.f}, {1400.f, 80.f});
  notice.SetActive(false);
  st.NotAvailAble = &notice;
}

// The spray over the car after a colour pick, and the camera's whoosh.
void Effects(Ui& u) {
  Studio& st = u.studio;
  Object* set = u.s.Find("StudioSet");  // none outside the lobby: the spray stands alone
  Object& spray = u.s.CreateObject("SmokeParticle", set);
  // The position is set before LookAt, because the direction towards the car depends on where the
  // spray stands.
  spray.GetTransform().SetPosition({-2.2f, 1.1f, 1.2f});
  spray.GetTransform().LookAt({0.f, 0.7f, 0.f});
  ParticleSettings puff;
  // A single burst of 0.45 s at 140 a second makes about 63 puffs. The limit of 200 leaves room
  // for three bursts at once, since puffs outlive their burst by up to 1.1 s.
  puff.looping = false;
  puff.duration = 0.45f;
  puff.startLifetime = 1.1f;
  puff.startSpeed = 2.6f;
  puff.startSize = 0.12f;
  // A puff grows from 0.12 to 4 while it fades to nothing, so it thins out without vanishing
  // abruptly.
  puff.endSize = 4.f;
  puff.endAlpha = 0.f;
  puff.emissionRate = 140.f;
  puff.coneAngle = 14.f;
  puff.shapeRadius = 0.04f;
  puff.drag = 0.35f;
  puff.startColor = {0.5f, 0.5f, 0.5f, 0.25f};
  puff.maxParticles = 200;
  spray.AddComponent<ParticleSystem>(puff);
  st.SmokeParticle = &spray;

  st.CameraSound = &ui::MakeSound(u.s, "CameraSound", &st.GetObject(), "Sounds/whoosh_low", 0.5f);
}

// Viewpoints around the stand (the car's nose points to +Z), all looking at the car.
void Viewpoints(Studio& st) {
  st.CarColor1_CamPos = {-4.6f, 1.7f, 4.4f};
  st.CarColor2_CamPos = {3.4f, 3.6f, 3.2f};
  st.Windows_CamPos = {-4.2f, 1.6f, 0.6f};
  st.Glass_Light_CamPos = {-1.4f, 1.1f, 5.0f};
  // One low, close view at about wheel height serves the tyre, rim and rim colour choices.
  st.Tire_Rim_RimColor_CamPos = {-3.4f, 0.7f, 2.6f};
  // A negative z puts the camera behind the car, as for the spoiler and scoop view below.
  st.Smoke_CamPos = {-3.4f, 1.0f, -4.6f};
  st.Suspension_CamPos = {0.2f, 0.8f, 5.6f};
  st.Spoiler_Scoop_CamPos = {-3.0f, 2.9f, -4.2f};
}

}  // namespace

// Call once for a screen, after l.scene is set, since it is dereferenced at once. l.garage is
// passed on as it is, and a lobby is optional.
void BuildStudioScreen(Lobby& l, UIScreen& screen) {
  Scene& s = *l.scene;
  Object& root = screen.GetObject();
  Object& holder = UIFactory::CreateElement(s, "Studio", &root);
  RectOf(holder).Stretch();
  Studio& studio = holder.AddComponent<Studio>();
  Ui u{l, s, studio};
  studio.CarManager_Script = l.garage;
  // Looked up by name, so the scene's camera has to exist under this name before the screen is
  // built.
  studio.MainCamera = s.Find("Main Camera");
  Viewpoints(studio);

  TitleRow(u, root);
  Object& block = Place(UIFactory::CreateImage(s, "StudioPanel", &root, kPlate), {0.f, 0.f},
                        {0.f, 0.f}, {0.f, kPanelHeight});
  // Anchored along the whole bottom edge with a width offset of 0, the block spans the screen and
  // grows upwards from its pivot.
  RectOf(block).anchorMax = {1.f, 0.f};
  RectOf(block).pivot = {0.5f, 0.f};
  Tabs(u, block);
  BuildPanels(u, block);
  Effects(u);
  // The lobby gets its link last, when the studio's fields and panels are filled in.
  if (l.lobby) l.lobby->Studio_Script = &studio;
}

}  // namespace gh::lobby_scene
