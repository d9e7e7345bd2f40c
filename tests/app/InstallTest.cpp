/*
 * Installs the built game under a new prefix with CMake and starts the installed copy, first with
 * its data and then without. The first runs show that the data is found although the working
 * folder has nothing to do with the install; the last one checks the error once the data is
 * deleted. The steps build on each other, so their order is fixed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/DriverProcess.h"

namespace gh::test {
namespace {

namespace fs = std::filesystem;

// An install under a fresh prefix runs from an unrelated working folder and finds its
// data beside the executable; without the data it stops with one error naming where it
// looked.
TEST(InstallTest, TheInstalledGameFindsItsDataFromAnyFolder) {
  const fs::path prefix = FreshDataDir("install-prefix");
  const fs::path log = prefix.string() + ".log";
  // The paths are quoted for the shell because they may contain spaces. The log lies beside the
  // prefix and not in it, so it is not mixed with the installed files.
  const std::string install = std::string("'") + GH_CMAKE_COMMAND + "' --install '" +
                              GH_TEST_BINARY_DIR + "' --prefix '" + prefix.string() + "' > '" +
                              log.string() + "' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << "see " << log;
  EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "gearhouse-server"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "gearhouse" / "All Vehicles.json"));

  // Names the executable to run and the folder to run it in.
  const DriverLaunch installed{(prefix / "bin" / "gearhouse").string(),
                               FreshDataDir("install-cwd")};
  const std::string args = "--data-dir " + FreshDataDir("install-data");
  const DriverRun run =
      RunDriver({R"({"cmd":"get","component":"CarManager","field":"THECAR"})"}, args, installed);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.replies.size(), 1u) << run.stderrText;
  // Asserted before the conversion to a string, which throws on any other JSON type.
  ASSERT_TRUE(run.replies[0]["value"].is_string()) << run.replies[0].dump();
  const std::string car = run.replies[0]["value"];
  // Uses the name from the first run as an object path: an active object shows that the car is
  // really in the scene and not just named.
  const DriverRun shown =
      RunDriver({R"({"cmd":"exists","path":")" + car + R"("})"}, args, installed);
  ASSERT_EQ(shown.replies.size(), 1u) << shown.stderrText;
  EXPECT_EQ(shown.replies[0]["active"], true) << shown.replies[0].dump();

  // Only the data goes. The executable stays, so the failure comes from the game's own search.
  fs::remove_all(prefix / "share");
  const DriverRun bare = RunDriver({R"({"cmd":"scene"})"}, args, installed);
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_TRUE(bare.replies.empty());
  EXPECT_NE(bare.stderrText.find("no game data: found no share/gearhouse folder in " +
                                 (prefix / "bin").string() + " or any folder above it"),
            std::string::npos)
      << bare.stderrText;
  // A failed ASSERT returns before this point, which leaves the install and its log in place to
  // look at.
  fs::remove_all(prefix);
  fs::remove(log);
}

}  // namespace
}  // namespace gh::test
