// Command-line options of the game executable (`gearhouse --help` lists them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Platform.h"
#include "platform/core/Time.h"

namespace gh {

struct AppOptions {
  bool drive = false;   // automation driver on standard input
  bool render = false;  // render with GL while driven (needed for screenshots)
  bool help = false;
  bool fullscreen = false;
  std::string dataDir;  // empty: the platform's data folder
  std::uint64_t seed = 1;
  double frameDt = 1.0 / 60.0;
  std::optional<LocalDate> date;
  std::string server;     // HOST:PORT; empty: the embedded server
  std::string ads;        // "scripted" or "house"; empty: scripted when driven, else house
  std::string secureKey;  // replaces the per-install key of the secure store
  std::optional<RuntimePlatform> platform;
  std::string scene;  // first scene instead of the lobby (testing, QA)
  int width = 1280;
  int height = 720;

  // Parses argv; on failure returns an error message for the user.
  static std::optional<std::string> Parse(int argc, char** argv, AppOptions& out);
  static std::string Usage();
  // The folder for the player's stores: --data-dir, else $XDG_DATA_HOME/gearhouse,
  // else ~/.local/share/gearhouse.
  std::string ResolveDataDir() const;
  // The advertising provider in use: --ads, else scripted when driven and house otherwise.
  std::string AdsProvider() const;
};

}  // namespace gh
