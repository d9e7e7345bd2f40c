#include "content/HouseAds.h"

#include <array>
#include <string>

#include "profile/AllVehicles.h"

namespace gh {

std::vector<HouseAdCreative> HouseAdCreatives(Engine& engine) {
  constexpr std::array<glm::vec4, 4> kPaints{
      glm::vec4{0.98f, 0.62f, 0.08f, 1.f}, glm::vec4{0.2f, 0.55f, 0.95f, 1.f},
      glm::vec4{0.9f, 0.16f, 0.2f, 1.f}, glm::vec4{0.3f, 0.8f, 0.45f, 1.f}};
  // Cars spread over the catalogue, so the showcase changes from one advertisement to the next.
  constexpr std::array<int, 4> kShowcased{5, 12, 26, 19};
  std::vector<HouseAdCreative> creatives;
  const AllVehicles& catalogue = AllVehicles::Instance(engine);
  for (std::size_t i = 0; i < kShowcased.size(); ++i) {
    if (!catalogue.IsPosition(kShowcased[i])) continue;
    HouseAdCreative c;
    c.headline = "NOW IN THE GARAGE";
    c.title = catalogue.Data[static_cast<std::size_t>(kShowcased[i])].vehicleName;
    c.tagline = "Paint it, tune it, take it through traffic";
    c.colour = kPaints[i % kPaints.size()];
    c.soundPath = "Sounds/ui_confirm";
    creatives.push_back(std::move(c));
  }
  // A showcase of the night city's close passes, for older players only.
  creatives.push_back({.headline = "NIGHT CITY",
                       .title = "THREAD THE MIDNIGHT TRAFFIC",
                       .tagline = "Every near miss adds to the score",
                       .colour = {0.55f, 0.3f, 0.95f, 1.f},
                       .rating = AdContentRating::T,
                       .soundPath = "Sounds/whoosh"});
  return creatives;
}

}  // namespace gh
