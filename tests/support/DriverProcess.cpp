#include "support/DriverProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gh::test {

std::string GameBinary() {
  const char* dir = std::getenv("GH_BINARY_DIR");
  return std::string(dir ? dir : GH_TEST_BINARY_DIR) + "/gearhouse";
}

namespace {

// Game folders handed out by this test process, removed when it ends so that runs of the
// suite do not pile folders up in the temporary directory.
class DataDirs {
 public:
  ~DataDirs() {
    std::error_code ec;
    for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ec);
  }
  void Add(const std::filesystem::path& dir) { dirs_.push_back(dir); }

 private:
  std::vector<std::filesystem::path> dirs_;
};

DataDirs& OwnedDataDirs() {
  static DataDirs dirs;
  return dirs;
}

}  // namespace

std::string FreshDataDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("gh-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  OwnedDataDirs().Add(dir);
  return dir.string();
}

DriverRun RunDriver(const std::vector<std::string>& commands, const std::string& args) {
  return RunDriver(commands, args, {GameBinary(), ""});
}

DriverRun RunDriver(const std::vector<std::string>& commands, const std::string& args,
                    const DriverLaunch& launch) {
  const auto base = std::filesystem::temp_directory_path() /
                    ("gh-driver-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  const std::string in = base.string() + ".in", out = base.string() + ".out",
                    err = base.string() + ".err";
  {
    std::ofstream f(in);
    for (const auto& c : commands) f << c << "\n";
  }
  // Each game gets a folder of its own: two games never share one (the second would stop),
  // and no test touches the player's real folder.
  const std::string ownFolder = args.find("--data-dir") == std::string::npos
                                    ? FreshDataDir("run-" + std::to_string(std::rand()))
                                    : std::string();
  const std::string folder = ownFolder.empty() ? std::string() : " --data-dir " + ownFolder;
  const std::string cd = launch.workingDir.empty() ? "" : "cd '" + launch.workingDir + "' && ";
  const std::string cmd = cd + "'" + launch.binary + "' --drive " + args + folder + " < " + in +
                          " > " + out + " 2> " + err;
  DriverRun run;
  const int status = std::system(cmd.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream o(out);
  for (std::string line; std::getline(o, line);)
    run.replies.push_back(nlohmann::json::parse(line, nullptr, false));
  std::ifstream e(err);
  std::stringstream ss;
  ss << e.rdbuf();
  run.stderrText = ss.str();
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder);
  return run;
}

}  // namespace gh::test
