// The studio's bound operations (the panels' buttons and the driver call them by name)
// and the fields the driver reads.
#include <nlohmann/json.hpp>

#include "customisation/CarEdits.h"
#include "customisation/Studio.h"
#include "platform/ui/Text.h"

namespace gh {

namespace {

// The type of the member pointer is deduced, so one template covers the int picks and the bool
// flags of StudioVisit alike. These fields sit inside Studio's visit member, and a pointer to a
// StudioVisit member is not a pointer to a Studio member, hence a getter instead of Field.
template <typename V>
void VisitField(TypeBuilder<Studio>& t, const char* name, V StudioVisit::*member) {
  // The lambda keeps its own copy of the member pointer, which stays usable after VisitField
  // returns. It goes through s->visit at each read, so the reader gets the value of that moment
  // and not the one at registration.
  t.Getter(name, [member](const Studio* s) -> nlohmann::json {
    // A null studio reads as JSON null, which keeps it apart from 0, the ordinary value of a pick
    // after the reset.
    if (!s) return nullptr;
    return s->visit.*member;
  });
}

// Gives a colour as a JSON array of four whole numbers from 0 to 255 in the order red, green,
// blue, alpha; opaque red comes out as [255, 0, 0, 255].
nlohmann::json Rgba(glm::u8vec4 c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

// Ties each name to a member of Studio or of its visit. The strings are what callers look up, so a
// C++ member can be renamed freely as long as its string stays the same.
void Studio::Reflect(TypeBuilder<Studio>& t) {
  using S = Studio;
  // Spellings such as CamPosBoolsFale and OnOwnViny2 are part of the lookup names; a tidied string
  // would no longer match a caller that uses the present one.
  t.Method("StudioStart", &S::StudioStart)
      .Method("AtStart", &S::AtStart)
      .Method("ResetAllToZero", &S::ResetAllToZero)
      .Method("LoadLasts", &S::LoadLasts)
      .Method("LoadUI", &S::LoadUI)
      .Method("Apply", &S::Apply)
      .Method("SetActiving_False", &S::SetActiving_False)
      .Method("OnMainItems", &S::OnMainItems)
      .Method("CamPosBoolsFale", &S::CamPosBoolsFale)
      .Method("CarColor1_Color", &S::CarColor1_Color)
      .Method("CarColor2_Color", &S::CarColor2_Color)
      .Method("OnCarColor1_MaterialTypes", &S::OnCarColor1_MaterialTypes)
      .Method("OnCarColor2_MaterialTypes", &S::OnCarColor2_MaterialTypes)
      .Method("Abstract_CarBody1", &S::Abstract_CarBody1)
      .Method("Abstract_CarBody2", &S::Abstract_CarBody2)
      .Method("OnOwnVinyl", &S::OnOwnVinyl)
      .Method("OnOwnViny2", &S::OnOwnViny2)
      .Method("OnJustolor", &S::OnJustolor)
      .Method("OnJustolor2", &S::OnJustolor2)
      .Method("OnWindowsColor", &S::OnWindowsColor)
      .Method("ValueWindowsChangeCheck", &S::ValueWindowsChangeCheck)
      .Method("OnX_WindowsTransparency", &S::OnX_WindowsTransparency)
      .Method("OnGlassColor", &S::OnGlassColor)
      .Method("ValueGlassChangeCheck", &S::ValueGlassChangeCheck)
      .Method("OnX_GlassTransparency", &S::OnX_GlassTransparency)
      .Method("Light_Color", &S::Light_Color)
      .Method("Smoke_Color", &S::Smoke_Color)
      .Method("SetSpoiler", &S::SetSpoiler)
      .Method("SetScoop", &S::SetScoop)
      .Method("SetExtra_Color", &S::SetExtra_Color)
      .Method("SetSpoiler_Color", &S::SetSpoiler_Color)
      .Method("SetScoop_Color", &S::SetScoop_Color)
      .Method("SetWheelSizeIndex", &S::SetWheelSizeIndex)
      .Method("OnX_TireSize", &S::OnX_TireSize)
      .Method("SetWheelMaterial", &S::SetWheelMaterial)
      .Method("SetDiskIndex", &S::SetDiskIndex)
      .Method("SetDiskMaterial", &S::SetDiskMaterial)
      .Method("SetDiskMaterial2", &S::SetDiskMaterial2)
      .Method("SetDiskColor", &S::SetDiskColor)
      .Method("GetWheelCollidersDefaultValues", &S::GetWheelCollidersDefaultValues)
      .Method("ValueFrontOffsetChangeCheck", &S::ValueFrontOffsetChangeCheck)
      .Method("ValueRearOffsetChangeCheck", &S::ValueRearOffsetChangeCheck)
      .Field("TheCar", &S::TheCar)
      .Field("carEdits", &S::carEdits)
      .Field("NotAvailAble", &S::NotAvailAble)
      .Field("MainCamera", &S::MainCamera)
      .Field("Panels", &S::Panels)
      .Field("PriceText", &S::PriceText)
      .Field("isSpoiler", &S::isSpoiler)
      .Field("Scoop_LastIndex", &S::Scoop_LastIndex)
      .Field("CarColor1_Index", &S::CarColor1_Index)
      .Field("CarColor2_Index", &S::CarColor2_Index)
      .Field("Windows_Index", &S::Windows_Index)
      .Field("Light_Index", &S::Light_Index)
      .Getter("TheColor", [](const S* s) -> nlohmann::json { return s ? Rgba(s->TheColor) : nullptr; })
      .Getter("TheColor2",
              [](const S* s) -> nlohmann::json { return s ? Rgba(s->TheColor2) : nullptr; })
      .Getter("TheColor3",
              [](const S* s) -> nlohmann::json { return s ? Rgba(s->TheColor3) : nullptr; })
      .Getter("WinColor", [](const S* s) -> nlohmann::json { return s ? Rgba(s->WinColor) : nullptr; })
      .Getter("GlassColor",
              [](const S* s) -> nlohmann::json { return s ? Rgba(s->GlassColor) : nullptr; })
      .Getter("flight", [](const S* s) -> nlohmann::json {
        if (!s) return nullptr;
        // Current() is asked once and its result kept, so the test and the dereference below work
        // on the same value.
        const auto current = s->flight.Current();
        // The value goes out as its integer. Null here means that nothing is current, and a null
        // studio gives the same answer.
        return current ? nlohmann::json(static_cast<int>(*current)) : nlohmann::json(nullptr);
      });
  using V = StudioVisit;
  // The visit fields share one set of names with Studio's own fields above. The list is a
  // selection: OffsetFront_Test, for example, is not in it, and a field added to StudioVisit can
  // be read by name only once it has a line here.
  VisitField(t, "CarColor1_Test", &V::CarColor1_Test);
  VisitField(t, "CarColor2_Test", &V::CarColor2_Test);
  VisitField(t, "CarMaterialType1_Test", &V::CarMaterialType1_Test);
  VisitField(t, "CarMaterialType2_Test", &V::CarMaterialType2_Test);
  VisitField(t, "CarTexture1_Test", &V::CarTexture1_Test);
  VisitField(t, "CarTexture2_Test", &V::CarTexture2_Test);
  VisitField(t, "Spoiler_Test", &V::Spoiler_Test);
  VisitField(t, "Scoop_Test", &V::Scoop_Test);
  VisitField(t, "TireSize_Test", &V::TireSize_Test);
  VisitField(t, "Rim_Test", &V::Rim_Test);
  // These read the mirrors in memory, not the stored keys, so they show 0 after a reset until
  // LoadLasts or a pick fills them.
  VisitField(t, "CarColor1_Last", &V::CarColor1_Last);
  VisitField(t, "CarColor2_Last", &V::CarColor2_Last);
  VisitField(t, "CarTexture1_Last", &V::CarTexture1_Last);
  VisitField(t, "CarTexture2_Last", &V::CarTexture2_Last);
  VisitField(t, "Rim_Last", &V::Rim_Last);
  VisitField(t, "TireSize_Last", &V::TireSize_Last);
  VisitField(t, "Scoop_Last", &V::Scoop_Last);
  VisitField(t, "Spoiler_Last", &V::Spoiler_Last);
  // Being bool fields, these come out as JSON true or false, not as 1 or 0.
  VisitField(t, "cntTest1", &V::cntTest1);
  VisitField(t, "cntTest2", &V::cntTest2);
  VisitField(t, "cntTest3", &V::cntTest3);
}

}  // namespace gh
