#include "content/Content.h"

#include <filesystem>
#include <string>

#include "content/scenes/DayClassicScene.h"
#include "content/scenes/DayGreenlandsScene.h"
#include "content/scenes/LobbyScene.h"
#include "content/scenes/NightModernCityScene.h"
#include "content/scenes/drive/LocationPictures.h"
#include "content/scenes/drive/OnlineMapPlaceholder.h"
#include "content/scenes/TestTrackScene.h"
#include "content/vehicles/CarTemplates.h"
#include "content/vinyls/VinylTextures.h"
#include "content/wheels/WheelAssets.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/Engine.h"

namespace gh {

const char* DefaultDataRoot() {
  static const std::string root = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      const auto beside = exe.parent_path() / "content" / "data";
      if (std::filesystem::is_directory(beside)) return beside.string();
    }
    return std::string(GH_DATA_DIR_FALLBACK);
  }();
  return root.c_str();
}

void RegisterContent(Engine& engine) {
  engine.GetResources().SetDataRoot(DefaultDataRoot());
  RegisterSynthClips(engine.GetResources());
  WheelAssets::Register(engine.GetResources());
  VinylTextures::Register(engine.GetResources());
  CarTemplates::Register(engine.GetResources());
  RegisterLobbyResources(engine.GetResources());
  engine.Get<LocationPictures>();  // "LocationPictures/..."
  // Build list: positions are part of the game (online maps are chosen by position).
  engine.AddScene("Lobby", BuildLobbyScene);
  // Positions 1, 5 and 6 are online maps; the online rooms replace these stand-ins.
  engine.AddScene("Drift Zone", BuildOnlineMapPlaceholder);
  engine.AddScene("Day_Classic", BuildDayClassicScene);
  engine.AddScene("night_moderncity", BuildNightModernCityScene);
  engine.AddScene("Day_Greenlands", BuildDayGreenlandsScene);
  engine.AddScene("de_dust_day", BuildOnlineMapPlaceholder);
  engine.AddScene("de_dust_night", BuildOnlineMapPlaceholder);
  // After the game's build list (its positions are fixed): a test track for driving.
  RegisterTestTrack(engine);
}

}  // namespace gh
