/*
 * Tints two kinds of glass and sets their alpha through one set of methods. Of gathers the
 * renderer, slider, colours, record fields and keys of the requested glass into a Glass, and the
 * methods work through its pointers without caring which glass it is. Colour is the base step: the
 * transparency methods call it first to refresh the working colour, then put their own alpha on
 * top and set the material again. Picks end up in the visit state, the car's properties and the
 * stored keys.
 */
#include "customisation/StudioGlassPanel.h"

#include <cmath>
#include <memory>

#include "customisation/CarEdits.h"
#include "customisation/PaintPalette.h"
#include "customisation/Studio.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"

namespace gh {

// Everything that differs between the window glass and the light glass.
struct StudioGlassPanel::Glass {
  // Null without a car or when the car lacks this glass; the public methods then do nothing.
  MeshRenderer* renderer;
  int slot;
  Slider* slider;
  glm::u8vec4* working;  // TheColor2 or TheColor3
  glm::u8vec4* shown;    // WinColor or GlassColor
  std::shared_ptr<Material>* orig;
  Studio::Marks* chosen;
  // Pointers to members name a field without an object, so they are applied later to the current
  // car's properties or to the studio's visit.
  std::int32_t CarEdits::Properties::*colour;
  std::int32_t CarEdits::Properties::*transparency;
  int StudioVisit::*colourTest;
  int StudioVisit::*colourLast;
  int StudioVisit::*alphaTest;
  int StudioVisit::*alphaLast;
  bool StudioVisit::*alphaIsU;
  const char* colourKey;
  const char* colourLastKey;
  const char* alphaKey;
  const char* alphaLastKey;
  // Chooses between GetColor2 and GetColor3, the one step that cannot be reached through a
  // pointer.
  bool windows;
};

namespace {

// Hands out shared ownership because TransparencyChanged keeps the material in the studio.
std::shared_ptr<Material> SlotMaterial(MeshRenderer* renderer, int slot) {
  if (!renderer || slot < 0) return nullptr;
  return renderer->MaterialInstance(static_cast<std::size_t>(slot));
}

void SetColour(Material* material, glm::u8vec4 colour) {
  if (material) material->SetColor("_Color", PaintPalette::ToFloat(colour));
}

}  // namespace

int StudioGlassPanel::AlphaOf(float sliderValue) {
  // Converting NaN or infinity to an integer is undefined in C++, so these become 0 first.
  if (!std::isfinite(sliderValue)) return 0;
  // 127.9 gives 127, but values above 255 wrap instead of clamping: 300 gives 44.
  return static_cast<int>(sliderValue) & 0xFF;
}

// Built anew for each call, because the renderer depends on the car that is current at that
// moment. Any value other than kWindows selects the light glass.
StudioGlassPanel::Glass StudioGlassPanel::Of(std::size_t glass) const {
  CarEdits* edits = s_.Edits();
  using V = StudioVisit;
  using P = CarEdits::Properties;
  if (glass == kWindows)
    return {edits ? edits->WindowGlass.Get() : nullptr,
            s_.Windows_Index,
            s_.WindowsTransparency.Get(),
            &s_.TheColor2,
            &s_.WinColor,
            &s_.WindowsOrig,
            &s_.Choosens_Of_WindowColor,
            &P::windowsColor,
            &P::windowsTransparency,
            &V::WindowsColor_Test,
            &V::WindowsColor_Last,
            &V::WindowsTransparency_Test,
            &V::WindowsTransparency_Last,
            &V::WindowsTransparency_IsU,
            "Windows_Color",
            "WindowsColor_Last",
            "Windows_Transparency",
            "WindowsTransparency_Last",
            true};
  return {edits ? edits->LightGlass.Get() : nullptr,
          s_.Light_Index,
          s_.GlassTransparency.Get(),
          &s_.TheColor3,
          &s_.GlassColor,
          &s_.GlassOrig,
          &s_.Choosens_Of_GlassColor,
          &P::glassColor,
          &P::glassTransparency,
          &V::GlassColor_Test,
          &V::GlassColor_Last,
          &V::GlassTransparency_Test,
          &V::GlassTransparency_Last,
          &V::GlassTransparency_IsU,
          "Glass_Color",
          "GlassColor_Last",
          "Glass_Transparency",
          "GlassTransparency_Last",
          false};
}

void StudioGlassPanel::Colour(std::size_t glass, int index) {
  CarEdits* edits = s_.Edits();
  const Glass g = Of(glass);
  if (!edits || !g.renderer) return;
  // The tint keeps the transparency the slider shows now; without a slider the alpha passed on is
  // 0.
  const int alpha = g.slider ? static_cast<int>(g.slider->Value()) : 0;
  if (g.windows) {
    s_.GetColor2(index, alpha);
  } else {
    s_.GetColor3(index, alpha);
  }
  // The working pointer leads to the colour that the call above has just refreshed, so this must
  // come after it.
  SetColour(SlotMaterial(g.renderer, g.slot).get(), *g.working);
  s_.visit.*g.colourTest = index;
  s_.OnChangeChoosed(*g.chosen, index);
  edits->properties.*g.colour = index;
  s_.StoreInt(g.colourKey, index);
  s_.visit.*g.colourLast = index;
  s_.StoreInt(g.colourLastKey, index);
}

void StudioGlassPanel::TransparencyChanged(std::size_t glass) {
  CarEdits* edits = s_.Edits();
  const Glass g = Of(glass);
  if (!edits || !g.renderer) return;
  if (g.windows) Log::Debug("studio: window colour ", edits->properties.windowsColor);
  // Reapplies the recorded colour so that the working colour holds its red, green and blue before
  // the new alpha is joined to them.
  Colour(glass, edits->properties.*g.colour);
  *g.orig = SlotMaterial(g.renderer, g.slot);
  const int t = AlphaOf(g.slider ? g.slider->Value() : 0.f);
  *g.shown = glm::u8vec4(glm::u8vec3(*g.working), static_cast<std::uint8_t>(t));
  SetColour(g.orig->get(), *g.shown);
  s_.visit.*g.alphaTest = t;
  edits->properties.*g.transparency = t;
  s_.StoreInt(g.alphaKey, t);
  s_.visit.*g.alphaLast = t;
  s_.StoreInt(g.alphaLastKey, t);
}

void StudioGlassPanel::CancelTransparency(std::size_t glass) {
  CarEdits* edits = s_.Edits();
  const Glass g = Of(glass);
  if (!edits || !g.renderer) return;
  // This paints with the alpha of the slider position being cancelled, so the stored alpha has to
  // be set after it.
  Colour(glass, edits->properties.*g.colour);
  // The mask keeps the stored number within 0..255, the range of the 8-bit channel it is cast to.
  const int alpha = s_.visit.*g.alphaLast & 0xFF;
  *g.shown = glm::u8vec4(glm::u8vec3(*g.working), static_cast<std::uint8_t>(alpha));
  SetColour(SlotMaterial(g.renderer, g.slot).get(), *g.shown);
  s_.visit.*g.alphaIsU = false;
  s_.visit.*g.alphaTest = alpha;
  if (g.slider) g.slider->SetValue(static_cast<float>(edits->properties.*g.transparency));
}

}  // namespace gh
