// A stand-in for the online maps ("Drift Zone", "de_dust_day", "de_dust_night") until the
// online rooms bring their own: a short flat loop to drive round, with no traffic.
#pragma once

namespace gh {

class Scene;

void BuildOnlineMapPlaceholder(Scene& scene);

}  // namespace gh
