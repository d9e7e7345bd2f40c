// The game's content: the build list of scenes and the resources loaded by path.
// Every scene and template the game knows is registered here.
#pragma once

#include <filesystem>
#include <string>

namespace gh {

class Engine;

// Where the data assets are: the nearest share/gearhouse at or above the executable's
// folder. An install has bin/ and share/ side by side; the build tree copies the data to
// share/gearhouse at its top, above the game and the tests.
struct ContentData {
  std::filesystem::path root;  // empty when none was found
  std::filesystem::path from;  // the folder the search started in
  bool Found() const { return !root.empty(); }
  // The one error for a missing data folder, naming where the search looked.
  std::string Error() const;
};
ContentData FindContentData(const std::filesystem::path& exeDir);
ContentData FindContentData();  // from the running executable

// Fills the build list (positions as the game expects them) and the resource loaders,
// the data assets read from `dataRoot`.
void RegisterContent(Engine& engine, const std::filesystem::path& dataRoot);
// The same with the data found beside the running executable; logs the error if none is.
void RegisterContent(Engine& engine);

}  // namespace gh
