// The stores of a player's device on a test engine: both kept as files in a folder (so a
// restart finds them again), or, without a folder, a plain store in memory and a secure
// store that writes nowhere.
#pragma once

#include <filesystem>

namespace gh {
class Engine;
class SecureFilePrefs;
}  // namespace gh

namespace gh::test {

// Sets PlainPrefs and SecureFilePrefs on `engine`, with their files in `dir` when it is
// not empty ("prefs.sqlite", "secure.dat", "secure.key"). Returns the secure store, not
// yet opened.
SecureFilePrefs& InstallStores(Engine& engine, const std::filesystem::path& dir = {});

}  // namespace gh::test
