/*
 * Reads the game's command line into AppOptions and works out settings that were left empty. Parse
 * takes the arguments left to right and stops at the first one it refuses, returning its message,
 * or nullopt on success. It writes straight into out, which may be partly changed after an error,
 * so the result is for use only after nullopt. AdsProvider and ResolveDataDir work out their
 * defaults when asked, from the fields as they are at that moment.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace gh {
namespace {

// The whole text must be a number that fits T: "12x" and an empty text fail, and so does "-1" for
// an unsigned T such as the seed.
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

std::optional<std::string> AppOptions::Parse(int argc, char** argv, AppOptions& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the option's value, so the loop does not read it again as an option. False
    // when the line ends at the option.
    auto value = [&](std::string_view& v) -> bool {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--drive") {
      out.drive = true;
    } else if (arg == "--render") {
      out.render = true;
    } else if (arg == "--help" || arg == "-h") {
      // Does not end the parsing, so a wrong option after --help still gives an error.
      out.help = true;
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else if (arg == "--data-dir") {
      if (!value(v)) return "--data-dir needs a folder";
      out.dataDir = std::string(v);
    } else if (arg == "--seed") {
      if (!value(v) || !ParseNumber(v, out.seed)) return "--seed needs a whole number";
    } else if (arg == "--frame-dt") {
      // from_chars for double is not in this standard library; strtod with a full-match check.
      if (!value(v)) return "--frame-dt needs seconds";
      // strtod needs a terminated string, which a string_view does not promise. An empty value
      // passes the full-match check but reads as 0, and the negated comparison refuses that as
      // well as NaN; 1 itself is accepted.
      const std::string s(v);
      char* end = nullptr;
      out.frameDt = std::strtod(s.c_str(), &end);
      if (end != s.c_str() + s.size() || !(out.frameDt > 0.0) || out.frameDt > 1.0)
        return "--frame-dt needs seconds between 0 and 1";
    } else if (arg == "--date") {
      if (!value(v) || !(out.date = LocalDate::Parse(v))) return "--date needs YYYY-MM-DD";
    } else if (arg == "--server") {
      if (!value(v) || v.find(':') == std::string_view::npos) return "--server needs HOST:PORT";
      out.server = std::string(v);
    } else if (arg == "--ads") {
      if (!value(v) || (v != "scripted" && v != "house")) return "--ads takes scripted or house";
      out.ads = std::string(v);
    } else if (arg == "--secure-key") {
      if (!value(v) || v.empty()) return "--secure-key needs a key";
      out.secureKey = std::string(v);
    } else if (arg == "--scene") {
      if (!value(v) || v.empty()) return "--scene needs a scene name";
      out.scene = std::string(v);
    } else if (arg == "--platform") {
      if (!value(v) || !(out.platform = ParsePlatform(v)))
        return "--platform takes desktop, phone or tablet";
    } else if (arg == "--size") {
      if (!value(v)) return "--size needs WIDTHxHEIGHT";
      // For 640x480, x is 3, so the width is read from "640" and the height from "480". A second
      // x, as in 640x480x2, stays in the height's text and fails there.
      const auto x = v.find('x');
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), out.width) ||
          !ParseNumber(v.substr(x + 1), out.height) || out.width < 64 || out.height < 64)
        return "--size needs WIDTHxHEIGHT";
    } else {
      return "unknown option " + std::string(arg) + " (see --help)";
    }
  }
  return std::nullopt;
}

std::string AppOptions::Usage() {
  return "usage: gearhouse [options]\n"
         "  --drive              run headless, driven by JSON lines on standard input\n"
         "  --render             render with GL while driven (needed for screenshot)\n"
         "  --data-dir DIR       folder of the player's stores\n"
         "  --seed N             seed of the random source\n"
         "  --frame-dt S         seconds per driven frame (default 1/60)\n"
         "  --date YYYY-MM-DD    the device's local date\n"
         "  --server HOST:PORT   networking server (default: an embedded one on loopback)\n"
         "  --ads scripted|house advertising provider (default: scripted when driven, else\n"
         "                       house: the game's own showcase)\n"
         "  --secure-key KEY     key of the secure store instead of the per-install key\n"
         "  --platform desktop|phone|tablet   the device kind (touch controls on phones)\n"
         "  --scene NAME         start in this scene instead of the lobby (e.g. TestTrack)\n"
         "  --size WxH           window size (default 1280x720)\n"
         "  --fullscreen         start in full screen (F11 toggles)\n"
         "  --help               this text\n";
}

std::string AppOptions::AdsProvider() const {
  if (!ads.empty()) return ads;
  return drive ? "scripted" : "house";
}

// A variable that is set but empty counts as not set. With neither variable the folder is
// relative, so it depends on the working directory.
std::string AppOptions::ResolveDataDir() const {
  if (!dataDir.empty()) return dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (std::filesystem::path(xdg) / "gearhouse").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (std::filesystem::path(home) / ".local" / "share" / "gearhouse").string();
  return "gearhouse-data";
}

}  // namespace gh
