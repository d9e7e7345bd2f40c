// Runs the game executable under the automation driver with a list of command lines and
// collects its reply lines (one per command).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gh::test {

struct DriverRun {
  std::vector<nlohmann::json> replies;
  int exitCode = -1;
  std::string stderrText;
};

// Which game executable runs, and from which working folder (empty: the test's own).
struct DriverLaunch {
  std::string binary;
  std::string workingDir;
};

// `args` are extra options after --drive; without --data-dir among them the game gets a
// fresh folder of its own.
DriverRun RunDriver(const std::vector<std::string>& commands, const std::string& args);
DriverRun RunDriver(const std::vector<std::string>& commands, const std::string& args,
                    const DriverLaunch& launch);

// The game executable of this build (GH_BINARY_DIR overrides the build folder).
std::string GameBinary();
// An empty folder of its own under the temporary folder, for a game's --data-dir; removed
// with what is in it when the test process ends.
std::string FreshDataDir(const std::string& name);

}  // namespace gh::test
