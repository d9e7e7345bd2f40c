/*
 * Finds the data folder on disk and fills an engine with the game's resource loaders and scenes.
 * The one-argument RegisterContent starts from the running executable, walks up the folders until
 * the data turns up, and hands the result to the two-argument form, which does all the
 * registering. Callers that already know the data root can use that form directly.
 */
#include "content/Content.h"

#include <filesystem>
#include <string>

#include "content/scenes/DayClassicScene.h"
#include "content/scenes/DayGreenlandsScene.h"
#include "content/scenes/LobbyScene.h"
#include "content/scenes/NightModernCityScene.h"
#include "content/scenes/TestTrackScene.h"
#include "content/scenes/online/OnlineMaps.h"
#include "content/scenes/online/OnlinePictures.h"
#include "content/vehicles/CarTemplates.h"
#include "content/scenes/StudioThumbnails.h"
#include "content/vinyls/VinylTextures.h"
#include "content/wheels/WheelAssets.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gh {

namespace {
constexpr const char* kDataFolder = "share/gearhouse";
}  // namespace

std::string ContentData::Error() const {
  return std::string("no game data: found no ") + kDataFolder + " folder in " + from.string() +
         " or any folder above it";
}

// The nearest match wins: from /opt/game/bin it tries /opt/game/bin/share/gearhouse, then
// /opt/game/share/gearhouse, and so on upwards. With no match, `root` stays empty.
ContentData FindContentData(const std::filesystem::path& exeDir) {
  ContentData data;
  data.from = exeDir;
  std::error_code ec;
  for (std::filesystem::path dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
    const auto candidate = dir / kDataFolder;
    // With the error code, a folder that is missing or cannot be read counts as no match instead
    // of throwing, and the walk goes on.
    if (std::filesystem::is_directory(candidate, ec)) {
      data.root = candidate;
      break;
    }
    // The parent of the file system's root is that root itself, so without this check the loop
    // would never end.
    if (dir == dir.parent_path()) break;
  }
  return data;
}

ContentData FindContentData() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the search starts in the working directory. If that fails too, the
  // path is empty and nothing is found.
  const auto dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
  return FindContentData(dir);
}

void RegisterContent(Engine& engine) {
  const ContentData data = FindContentData();
  // A missing folder is logged, not fatal: registration goes on with an empty root.
  if (!data.Found()) Log::Error(data.Error());
  RegisterContent(engine, data.root);
}

void RegisterContent(Engine& engine, const std::filesystem::path& dataRoot) {
  engine.GetResources().SetDataRoot(dataRoot.string());
  RegisterSynthClips(engine.GetResources());
  WheelAssets::Register(engine.GetResources());
  VinylTextures::Register(engine.GetResources());
  StudioThumbnails::Register(engine.GetResources());
  CarTemplates::Register(engine.GetResources());
  RegisterLobbyResources(engine.GetResources());
  OnlinePictures::Register(engine.GetResources());
  // Build list: positions are part of the game (online maps are chosen by position).
  engine.AddScene("Lobby", BuildLobbyScene);
  // Positions 1, 5 and 6 are played only in online rooms.
  engine.AddScene("Drift Zone", BuildDriftZoneScene);
  // Position 2, counting from 0. A scene inserted among these would shift all later ones and
  // change which map an online room's position means.
  engine.AddScene("Day_Classic", BuildDayClassicScene);
  engine.AddScene("night_moderncity", BuildNightModernCityScene);
  engine.AddScene("Day_Greenlands", BuildDayGreenlandsScene);
  engine.AddScene("de_dust_day", BuildDesertDayScene);
  engine.AddScene("de_dust_night", BuildDesertNightScene);
  // After the game's build list (its positions are fixed): a test track for driving.
  RegisterTestTrack(engine);
}

}  // namespace gh
