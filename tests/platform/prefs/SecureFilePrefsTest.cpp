// SecureFilePrefs: typing rules, flush-only persistence (also across killed processes),
// recovery from tampered, foreign, damaged and half-written files, the install key.
#include "platform/prefs/SecureFilePrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <functional>

#include "platform/prefs/SecureStoreFormat.h"
#include "support/LogWatch.h"
#include "support/TempDir.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::LogWatch;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A pid above the kernel's maximum: a writer that certainly no longer runs.
constexpr const char* kDeadWriterTemp = "secure.dat.tmp-999999999";
// Carries the same dead pid under the key's temp name, so the cleanup is tested for both kinds of
// leftover.
constexpr const char* kDeadKeyTemp = "secure.dat.key.tmp-999999999";

// Googletest builds a new fixture for each test, so each starts in an empty folder. The helpers
// that open a store destroy it before returning, which makes every later open a fresh start that
// must read the files again.
class SecureFilePrefsTest : public ::testing::Test {
 protected:
  // Leaves keyFile unset, so the install key lands beside the store as "secure.dat.key".
  SecureFilePrefs::Options Options() const { return {.file = dir_ / "secure.dat"}; }
  fs::path File() const { return dir_ / "secure.dat"; }
  fs::path Backup() const { return dir_ / "secure.dat.bak"; }
  // Numbering starts at 1: the first rejected store file becomes "secure.dat.corrupt-1".
  fs::path Aside(int n) const { return dir_ / ("secure.dat.corrupt-" + std::to_string(n)); }

  // Flushes two states: afterwards the store file holds {MainMoney: 2} and the last good
  // copy {MainMoney: 1}.
  void FlushTwoStates() {
    SecureFilePrefs prefs(Options());
    prefs.SetInt("MainMoney", 1);
    ASSERT_TRUE(prefs.Flush());
    prefs.SetInt("MainMoney", 2);
    ASSERT_TRUE(prefs.Flush());
  }

  // Returns -1 when the key is missing, which no test stores. Opening also has effects on disk: it
  // clears leftovers of dead writers and moves rejected files aside, so a call can change what the
  // folder holds.
  int MoneyAfterOpen() const {
    SecureFilePrefs prefs(Options());
    prefs.Open();
    return prefs.GetInt("MainMoney", -1);
  }

  // Matches ".tmp" anywhere in the name and so finds temp files of both the store and the key. The
  // order is whatever the directory yields; sort before comparing.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
      const auto name = entry.path().filename().string();
      if (name.find(".tmp") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  TempDir dir_;
};

// --- Typing and round trips ---

constexpr int kIntDef = -7;
constexpr float kFloatDef = -7.5f;
constexpr const char* kStringDef = "default";
// Being true, this makes false the telling result: only a stored bool false can produce it, while
// a missing key or another type reads as true.
constexpr bool kBoolDef = true;

struct TypingCase {
  const char* name;
  std::function<void(SecureFilePrefs&)> write;  // writes to key "k"
  // Tells a missing key from one stored under another type, since the typed reads return the
  // fallback for both.
  bool has;
  int asInt;
  float asFloat;
  std::string asString;
  bool asBool;
};

void ExpectReads(const SecureFilePrefs& prefs, const TypingCase& c) {
  EXPECT_EQ(prefs.HasKey("k"), c.has);
  EXPECT_EQ(prefs.GetInt("k", kIntDef), c.asInt);
  EXPECT_EQ(prefs.GetFloat("k", kFloatDef), c.asFloat);
  EXPECT_EQ(prefs.GetString("k", kStringDef), c.asString);
  EXPECT_EQ(prefs.GetBool("k", kBoolDef), c.asBool);
}

TEST_F(SecureFilePrefsTest, ReadsFollowTheStoredTypeInMemoryAndAfterFlush) {
  const TypingCase cases[] = {
      {"missing", [](SecureFilePrefs&) {}, false, kIntDef, kFloatDef, kStringDef, kBoolDef},
      {"int", [](SecureFilePrefs& p) { p.SetInt("k", 1); }, true, 1, kFloatDef, kStringDef,
       kBoolDef},
      {"int min", [](SecureFilePrefs& p) { p.SetInt("k", INT_MIN); }, true, INT_MIN, kFloatDef,
       kStringDef, kBoolDef},
      {"float", [](SecureFilePrefs& p) { p.SetFloat("k", 0.75f); }, true, kIntDef, 0.75f,
       kStringDef, kBoolDef},
      {"string", [](SecureFilePrefs& p) { p.SetString("k", "1"); }, true, kIntDef, kFloatDef, "1",
       kBoolDef},
      {"empty string", [](SecureFilePrefs& p) { p.SetString("k", ""); }, true, kIntDef, kFloatDef,
       "", kBoolDef},
      {"false bool is not absent", [](SecureFilePrefs& p) { p.SetBool("k", false); }, true, kIntDef,
       kFloatDef, kStringDef, false},
      {"later write replaces the type",
       [](SecureFilePrefs& p) {
         p.SetBool("k", false);
         // The int 0 must not pass for a bool false: GetBool is expected to return its fallback,
         // true.
         p.SetInt("k", 0);
       },
       true, 0, kFloatDef, kStringDef, kBoolDef},
      {"deleted",
       [](SecureFilePrefs& p) {
         p.SetInt("k", 3);
         p.DeleteKey("k");
       },
       false, kIntDef, kFloatDef, kStringDef, kBoolDef},
      {"deleted by delete all",
       [](SecureFilePrefs& p) {
         p.SetInt("k", 3);
         p.SetInt("Selected_Car", 2);
         p.DeleteAll();
       },
       false, kIntDef, kFloatDef, kStringDef, kBoolDef},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Uses a folder per case instead of the fixture's shared one, so no case reads a store flushed
    // by an earlier case.
    const TempDir dir;
    const SecureFilePrefs::Options options{.file = dir / "secure.dat"};
    {
      SecureFilePrefs prefs(options);
      c.write(prefs);
      ExpectReads(prefs, c);
      // Holds for the "missing" case too: flushing a store without values still counts as success.
      ASSERT_TRUE(prefs.Flush());
    }
    SecureFilePrefs reopened(options);
    // No Open call is needed, because the first read opens the store and loads the file.
    ExpectReads(reopened, c);
  }
}

TEST_F(SecureFilePrefsTest, AwkwardKeysAndValuesSurviveAFlush) {
  // The length 14 is 8 for "Steering", 1 for the NUL and 5 for "Coupe". "Steering" is stored as
  // well, so a key cut at the NUL would make the values 2 and 3 collide.
  const std::string nulKey("Steering\0Coupe", 14);
  const std::string bigValue = std::string("a\0b", 3) + std::string(200000, 'q');
  {
    SecureFilePrefs prefs(Options());
    prefs.SetInt("", 1);
    prefs.SetInt(nulKey, 2);
    prefs.SetInt("Steering", 3);
    prefs.SetInt("IS_CAR_PURCHASED-12", 4);
    prefs.SetString("Ünïcödé 車", bigValue);
    prefs.SetFloat("nan", std::nanf(""));
    prefs.SetFloat("negzero", -0.f);
    ASSERT_TRUE(prefs.Flush());
  }
  SecureFilePrefs prefs(Options());
  EXPECT_EQ(prefs.GetInt(""), 1);
  EXPECT_EQ(prefs.GetInt(nulKey), 2);
  EXPECT_EQ(prefs.GetInt("Steering"), 3);
  EXPECT_EQ(prefs.GetInt("IS_CAR_PURCHASED-12"), 4);
  EXPECT_EQ(prefs.GetString("Ünïcödé 車"), bigValue);
  EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
  // Compares bits because 0.f == -0.f. The fallback 1.f makes a missing key fail as well.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("negzero", 1.f)),
            std::bit_cast<std::uint32_t>(-0.f));
}

TEST_F(SecureFilePrefsTest, ValuesAreNotInPlainSightInTheFile) {
  {
    SecureFilePrefs prefs(Options());
    prefs.SetString("PlayerSecretName", "ZanzibarQuokka");
    ASSERT_TRUE(prefs.Flush());
  }
  const Bytes bytes = ReadBytes(File());
  // Built from iterators, so zero bytes in the file don't end the text and the search covers all
  // of it.
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("ZanzibarQuokka"), std::string::npos);
  EXPECT_EQ(text.find("PlayerSecretName"), std::string::npos);
}

// --- Lifecycle ---

TEST_F(SecureFilePrefsTest, OpenIsIdempotentAndKeepsWhatIsInMemory) {
  {
    SecureFilePrefs prefs(Options());
    prefs.SetInt("Mountain", 1);
    ASSERT_TRUE(prefs.Flush());
  }
  SecureFilePrefs prefs(Options());
  // Construction alone doesn't touch the stored state; loading waits for Open or the first use.
  EXPECT_FALSE(prefs.IsOpen());
  prefs.Open();
  EXPECT_TRUE(prefs.IsOpen());
  EXPECT_TRUE(prefs.IsPersistent());
  // Not flushed, so this value exists only in memory and a reload by the second Open would lose
  // it.
  prefs.SetInt("NightNY", 1);
  fs::remove(File());  // a second Open must not reload (or notice) the file
  prefs.Open();
  EXPECT_EQ(prefs.GetInt("Mountain"), 1);
  EXPECT_EQ(prefs.GetInt("NightNY"), 1);
}

TEST_F(SecureFilePrefsTest, FirstUseOpensTheStoreSoEarlyWritesAreKept) {
  {
    SecureFilePrefs prefs(Options());
    prefs.SetInt("MainMoney", 3500);
    ASSERT_TRUE(prefs.Flush());
  }
  SecureFilePrefs prefs(Options());
  // This write has to load the file before it stores its own value. Otherwise the later Open would
  // either drop the 4 or leave out the 3500.
  prefs.SetInt("Selected_Car", 4);  // before any Open
  EXPECT_TRUE(prefs.IsOpen());
  prefs.Open();
  EXPECT_EQ(prefs.GetInt("Selected_Car"), 4);
  EXPECT_EQ(prefs.GetInt("MainMoney"), 3500);
}

TEST_F(SecureFilePrefsTest, EmptyFileOptionKeepsValuesInMemoryOnly) {
  const LogWatch log;
  SecureFilePrefs prefs({});
  prefs.Open();
  EXPECT_TRUE(prefs.IsOpen());
  EXPECT_FALSE(prefs.IsPersistent());
  prefs.SetBool("Damageable", true);
  EXPECT_TRUE(prefs.GetBool("Damageable"));
  // With no file to write, Flush reports false, yet this is the requested mode and so nothing is
  // logged.
  EXPECT_FALSE(prefs.Flush());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// --- Persistence across processes ---

TEST_F(SecureFilePrefsTest, OnlyFlushedWritesSurviveAKilledProcess) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* prefs = new SecureFilePrefs(Options());  // never destroyed
    prefs->SetInt("MainMoney", 100);
    prefs->SetInt("Selected_Car", 1);
    const bool flushed = prefs->Flush();
    // Changes one flushed key and adds a new one after the flush. The parent must find 100 instead
    // of 999 and no "BestScore".
    prefs->SetInt("MainMoney", 999);
    prefs->SetInt("BestScore", 50);
    ::_exit(flushed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code carries the child's flush result, so a failed flush stops the test here instead
  // of looking like lost data.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SecureFilePrefs prefs(Options());
  EXPECT_EQ(prefs.GetInt("MainMoney"), 100);
  EXPECT_EQ(prefs.GetInt("Selected_Car"), 1);
  EXPECT_FALSE(prefs.HasKey("BestScore"));
}

// The child flushes in an endless loop and reports each finished flush through a pipe. The parent
// waits for number 20 and kills it at an arbitrary moment, then opens the store and checks that
// both keys come from one and the same flush.
TEST_F(SecureFilePrefsTest, KillDuringFlushesLeavesAConsistentState) {
  constexpr int kFlushesBeforeKill = 20;
  int pipeFds[2];
  // The pipe must exist before the fork so that both processes inherit its ends.
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    SecureFilePrefs prefs(Options());
    for (int i = 1;; ++i) {
      // Two keys that must always agree; the padding makes each write take a while.
      prefs.SetInt("counter", i);
      prefs.SetString("echo", std::to_string(i) + std::string(64 * 1024, '.'));
      if (!prefs.Flush()) ::_exit(1);
      // Reported only after Flush succeeded, so any number the parent reads is already on disk.
      if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(2);
    }
  }
  ::close(pipeFds[1]);
  int reported = 0;
  while (reported < kFlushesBeforeKill) {
    // Blocks until the next report. Should the child exit early, the read returns 0, because the
    // parent has closed its own write end, and the assertion ends the test instead of letting it
    // hang.
    ASSERT_EQ(::read(pipeFds[0], &reported, sizeof reported),
              static_cast<ssize_t>(sizeof reported));
  }
  ::kill(child, SIGKILL);  // somewhere in a later flush
  ::waitpid(child, nullptr, 0);
  ::close(pipeFds[0]);

  const LogWatch log;
  SecureFilePrefs prefs(Options());
  prefs.Open();
  const int counter = prefs.GetInt("counter");
  // Holds even when the last good copy serves: a kill between the renames of flush 21 leaves the
  // copy with state 20.
  EXPECT_GE(counter, kFlushesBeforeKill);
  // Compares only the leading digits: for counter 21 the echo must begin with "21", followed by
  // the padding dots.
  EXPECT_EQ(prefs.GetString("echo").substr(0, std::to_string(counter).size()),
            std::to_string(counter));
  // Killed between its two renames, the store file is missing and the last good copy
  // serves; in every other moment the store file itself is intact.
  EXPECT_EQ(log.Count(LogLevel::Error, "rejected"), 0u) << log.All();
  EXPECT_TRUE(TempFiles().empty()) << "the dead writer's temp file is cleared";
}

// --- Interrupted flushes, tampering, damage ---

struct LeftoverCase {
  const char* name;
  // Given the sealed bytes of a newer state, leaves behind what an interrupted flush would.
  std::function<void(const TempDir&, const Bytes& newer)> leave;
};

TEST_F(SecureFilePrefsTest, InterruptedFlushLeavesThePreviousStateReadable) {
  FlushTwoStates();
  // These bytes are a complete, valid store holding {MainMoney: 2}. If opening ever took a
  // leftover temp file for the store, the money would read 2 instead of 1.
  const Bytes newer = ReadBytes(File());
  // Back to the previous state alone: store file {MainMoney: 1}, no last good copy.
  fs::rename(Backup(), File());

  const LeftoverCase cases[] = {
      {"half-written temp",
       [](const TempDir& d, const Bytes& b) {
         WriteBytes(d / kDeadWriterTemp, Bytes(b.begin(), b.begin() + b.size() / 2));
       }},
      {"temp written but never renamed",
       [](const TempDir& d, const Bytes& b) { WriteBytes(d / kDeadWriterTemp, b); }},
      {"empty temp", [](const TempDir& d, const Bytes&) { WriteBytes(d / kDeadWriterTemp, {}); }},
      {"temp of a live writer",
       [](const TempDir& d, const Bytes& b) {
         // The test's own pid is certainly running, so opening must neither read this file nor
         // delete it.
         WriteBytes(d / ("secure.dat.tmp-" + std::to_string(::getpid())), b);
       }},
  };
  const Bytes previous = ReadBytes(File());
  for (const LeftoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.leave(dir_, newer);
    const LogWatch log;
    EXPECT_EQ(MoneyAfterOpen(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.All();
    // Opening beside a leftover must not rewrite the store file either.
    EXPECT_EQ(ReadBytes(File()), previous);
    // The live writer's file survives the open, so it is removed here before the next case.
    for (const auto& name : TempFiles()) fs::remove(dir_ / name);
  }
}

TEST_F(SecureFilePrefsTest, DeadWritersTempFilesAreRemovedAndLiveOnesKept) {
  FlushTwoStates();
  // Left by a flush, and by a first start killed while it made the install key.
  const auto live = "secure.dat.tmp-" + std::to_string(::getpid());
  const auto liveKey = "secure.dat.key.tmp-" + std::to_string(::getpid());
  // The last name ends in "x", which is no pid. It is missing from the expected list below, so the
  // cleanup must remove it like a dead writer's file.
  for (const std::string& name : {std::string(kDeadWriterTemp), std::string(kDeadKeyTemp), live,
                                 liveKey, std::string("secure.dat.key.tmp-x")}) {
    WriteBytes(dir_ / name, {1, 2, 3});
  }
  // Called only for the cleanup that opening does; the amount doesn't matter here.
  MoneyAfterOpen();
  auto left = TempFiles();
  std::sort(left.begin(), left.end());
  // Sorted by name, the key's file comes first because "key" precedes "tmp".
  EXPECT_EQ(left, (std::vector<std::string>{liveKey, live}));
}

TEST_F(SecureFilePrefsTest, KilledBetweenTheTwoRenamesUsesTheLastGoodCopy) {
  FlushTwoStates();
  fs::remove(File());  // the old store became the copy, the new one never arrived
  const LogWatch log;
  {
    SecureFilePrefs prefs(Options());
    EXPECT_EQ(prefs.GetInt("MainMoney"), 1);
    // Count includes higher levels, so one warning line together with zero errors pins the level
    // exactly: a missing store file is reported more mildly than a rejected one.
    EXPECT_EQ(log.Count(LogLevel::Warning, "last good copy"), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    ASSERT_TRUE(prefs.Flush());  // puts the recovered state back in the store file
  }
  // Without the copy, only the store file can supply the 1, which proves that the flush wrote it
  // back.
  fs::remove(Backup());
  EXPECT_EQ(MoneyAfterOpen(), 1);
}

TEST_F(SecureFilePrefsTest, TamperedByteIsDetectedAndTheLastGoodCopyUsed) {
  FlushTwoStates();
  const Bytes good = ReadBytes(File());
  // Covers the start of the file, bytes inside the header, the first byte after it, the middle and
  // the very end, so no region may go unchecked.
  const std::size_t positions[] = {
      0, 4, 5, secure_store::kHeaderBytes, good.size() / 2, good.size() - 1};
  for (const std::size_t at : positions) {
    SCOPED_TRACE(at);
    Bytes tampered = good;
    // Flipping one bit always changes the byte, whatever its value, and each round starts again
    // from the good bytes.
    tampered[at] ^= 0x01;
    WriteBytes(File(), tampered);
    // Frees slot 1; otherwise the file rejected in the next round would go to slot 2 and the check
    // below would read an old one.
    fs::remove(Aside(1));
    const LogWatch log;
    SecureFilePrefs prefs(Options());
    EXPECT_EQ(prefs.GetInt("MainMoney"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error, "last good copy"), 1u);
    EXPECT_EQ(ReadBytes(Aside(1)), tampered) << "the rejected file is kept aside";
    // The rejected file was moved, not copied, and opening doesn't write the recovered state back
    // by itself. That takes a Flush.
    EXPECT_FALSE(fs::exists(File()));
  }
}

TEST_F(SecureFilePrefsTest, FileOfAnotherInstallIsRejected) {
  const TempDir other;
  {
    SecureFilePrefs foreign({.file = other / "secure.dat"});
    // This store creates a key of its own in the other folder, so its file is well formed but
    // sealed under a different key.
    foreign.SetInt("MainMoney", 999999);
    ASSERT_TRUE(foreign.Flush());
  }
  {
    SecureFilePrefs mine(Options());
    mine.Open();  // creates this install's key
  }
  // copy_file fails if the target exists, so this also relies on the Open above having created a
  // key but no store file.
  fs::copy_file(other / "secure.dat", File());
  const LogWatch log;
  SecureFilePrefs prefs(Options());
  EXPECT_FALSE(prefs.HasKey("MainMoney"));
  EXPECT_EQ(log.Count(LogLevel::Error, "authentication failed"), 1u) << log.All();
  EXPECT_TRUE(fs::exists(Aside(1)));
  prefs.SetInt("MainMoney", 3500);
  // The rejected file has been moved out of the way, so the store can write to its usual path
  // again.
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(MoneyAfterOpen(), 3500);
}

struct DamageCase {
  const char* name;
  // Takes the intact bytes and returns what is written in their place; some cases ignore the
  // input.
  std::function<Bytes(const Bytes& good)> damage;
};

TEST_F(SecureFilePrefsTest, DamagedFileStartsEmptyWithOneLogLine) {
  {
    SecureFilePrefs prefs(Options());
    // One flush only, so there is no last good copy to fall back on and each damaged file must
    // lead to an empty store.
    prefs.SetInt("MainMoney", 7);
    ASSERT_TRUE(prefs.Flush());
  }
  const Bytes good = ReadBytes(File());
  // Keeps the first n bytes; n must not exceed the size of b.
  auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + n); };
  const DamageCase cases[] = {
      {"empty", [](const Bytes&) { return Bytes{}; }},
      {"one byte", [](const Bytes&) { return Bytes{'G'}; }},
      {"magic only", [&](const Bytes& b) { return cut(b, 4); }},
      {"header without ciphertext",
       [&](const Bytes& b) { return cut(b, secure_store::kHeaderBytes); }},
      {"last byte missing", [&](const Bytes& b) { return cut(b, b.size() - 1); }},
      {"half", [&](const Bytes& b) { return cut(b, b.size() / 2); }},
      {"trailing byte",
       [](const Bytes& b) {
         Bytes out = b;
         out.push_back(0);
         return out;
       }},
      {"newer envelope version",
       [](const Bytes& b) {
         Bytes out = b;
         // Changes the version at offset 4 and leaves the rest as sealed.
         out[4] = 2;
         return out;
       }},
      {"garbage",
       [](const Bytes&) {
         Bytes out(4096);
         for (std::size_t i = 0; i < out.size(); ++i)
           out[i] = static_cast<unsigned char>(i * 131 + 7);
         return out;
       }},
      {"text",
       [](const Bytes&) { return Bytes{'M', 'a', 'i', 'n', 'M', 'o', 'n', 'e', 'y', '=', '9'}; }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.damage(good));
    // Clears slot 1 so that the check at the end of the round sees this round's file.
    fs::remove(Aside(1));
    const LogWatch log;
    SecureFilePrefs prefs(Options());
    prefs.Open();
    EXPECT_TRUE(prefs.IsOpen());
    EXPECT_FALSE(prefs.HasKey("MainMoney"));
    // The total of one line at Warning or above means that the rejection and the empty start are
    // reported together.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error, "starting empty"), 1u);
    EXPECT_TRUE(fs::exists(Aside(1)));
  }
}

TEST_F(SecureFilePrefsTest, HugeFileIsRefusedUnread) {
  { std::ofstream touch(File()); }
  // resize_file needs an existing file, hence the empty one made first. Four times the maximum
  // puts it clearly beyond the limit.
  fs::resize_file(File(), secure_store::kMaxFileBytes * 4);  // sparse: costs no disk
  const LogWatch log;
  SecureFilePrefs prefs(Options());
  prefs.Open();
  EXPECT_EQ(log.Count(LogLevel::Error, "too large"), 1u) << log.All();
  EXPECT_TRUE(fs::exists(Aside(1)));
  prefs.SetInt("MainMoney", 1);
  EXPECT_TRUE(prefs.Flush());
}

TEST_F(SecureFilePrefsTest, ValueTooLargeForTheStoreIsRefusedWhenSet) {
  SecureFilePrefs prefs(Options());
  prefs.SetString("Note", "small");
  // This is 20 MiB, or 20,971,520 bytes, more than the store accepts for a single value or key.
  const std::string huge(20u << 20, 'x');
  const LogWatch log;
  prefs.SetString("Note", huge);
  // Keys count towards the size as well, so this is refused with an error line of its own, the
  // second of the two expected.
  prefs.SetString(huge, "a key of that size");
  EXPECT_EQ(log.Count(LogLevel::Error, "too large"), 2u) << log.All();
  EXPECT_EQ(prefs.GetString("Note"), "small") << "the refused value leaves the old one";
  EXPECT_FALSE(prefs.HasKey(huge));
  // Values up to the store's room still fit, one more byte does not.
  const std::string big(secure_store::kMaxFileBytes / 2, 'y');
  prefs.SetString("Big", big);
  // The two halves together already take up about the whole maximum. With the header, the keys and
  // "Note" on top, the second one no longer fits.
  prefs.SetString("Bigger", big);
  EXPECT_TRUE(prefs.HasKey("Big"));
  EXPECT_FALSE(prefs.HasKey("Bigger"));
  prefs.SetInt("MainMoney", 9999);
  // A refused value must not stay behind in memory, or this and each later flush would exceed the
  // limit.
  EXPECT_TRUE(prefs.Flush()) << "the rest keeps flushing";
  SecureFilePrefs reopened(Options());
  EXPECT_EQ(reopened.GetInt("MainMoney"), 9999);
  EXPECT_EQ(reopened.GetString("Note"), "small");
  EXPECT_EQ(reopened.GetString("Big").size(), big.size());
}

TEST_F(SecureFilePrefsTest, BothFilesBadAreBothKeptAsideOnOneLine) {
  FlushTwoStates();
  WriteBytes(File(), {1, 2, 3});
  WriteBytes(Backup(), {4, 5, 6});
  const LogWatch log;
  // With neither file readable the store starts empty, so the fallback -1 comes back.
  EXPECT_EQ(MoneyAfterOpen(), -1);
  // Two files are rejected, but the user of the log sees one line, not one per file.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.All();
  EXPECT_EQ(ReadBytes(Aside(1)), (Bytes{1, 2, 3}));
  // The copy keeps its own name in front of the suffix, so it can't collide with the slots of the
  // store file.
  EXPECT_EQ(ReadBytes(dir_ / "secure.dat.bak.corrupt-1"), (Bytes{4, 5, 6}));
}

TEST_F(SecureFilePrefsTest, RejectedFilesTakeTheNextFreeAsideSlot) {
  FlushTwoStates();
  const LogWatch log;
  // Nothing clears the slots between rounds, so the files go to corrupt-1, -2 and -3 in turn. The
  // last good copy stays in place and answers 1 each time.
  for (int n = 1; n <= 3; ++n) {
    WriteBytes(File(), {static_cast<unsigned char>(n)});
    EXPECT_EQ(MoneyAfterOpen(), 1);
  }
  // Checked after all the rounds, so a later rejection that overwrote an earlier slot would be
  // noticed.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(ReadBytes(Aside(n)), Bytes{static_cast<unsigned char>(n)}) << n;
  }
}

TEST_F(SecureFilePrefsTest, FailedFlushKeepsTheValuesForTheNextOne) {
  SecureFilePrefs prefs(Options());
  prefs.SetInt("MainMoney", 5);
  ASSERT_TRUE(prefs.Flush());
  // A folder where the temp file must go makes the write fail, even for root.
  const fs::path blocker = dir_ / ("secure.dat.tmp-" + std::to_string(::getpid()));
  // The inner folder keeps the blocker from being empty, so a plain remove can't clear it away.
  // Its name carries a running pid, so the open further down leaves it alone too.
  fs::create_directories(blocker / "inside");
  prefs.SetInt("MainMoney", 6);
  {
    const LogWatch log;
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error, "flush failed"), 1u) << log.All();
  }
  // Another store reads the file while the failed one is still alive: the disk keeps 5, and the 6
  // exists only in memory.
  EXPECT_EQ(MoneyAfterOpen(), 5);
  fs::remove_all(blocker);
  // Nothing is set between the two flushes, so the failed one must not have marked the 6 as saved.
  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(MoneyAfterOpen(), 6);
}

// --- The install key ---

TEST_F(SecureFilePrefsTest, KeyFileIsCreatedOnceWithOwnerOnlyAccess) {
  // The "keys" folder doesn't exist yet, so making the key has to create it too.
  const fs::path keyFile = dir_ / "keys" / "install.key";
  const SecureFilePrefs::Options options{.file = File(), .keyFile = keyFile};
  {
    SecureFilePrefs prefs(options);
    prefs.SetInt("MainMoney", 42);
    ASSERT_TRUE(prefs.Flush());
  }
  struct stat info {};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  // The mask 0777 drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const Bytes key = ReadBytes(keyFile);
  EXPECT_EQ(key.size(), 65u);  // 64 hex digits and a line break
  SecureFilePrefs again(options);
  EXPECT_EQ(again.GetInt("MainMoney"), 42);
  // A key generated anew on the second open would make the existing store unreadable, so the file
  // must stay byte for byte the same.
  EXPECT_EQ(ReadBytes(keyFile), key);
  EXPECT_EQ(again.KeyFilePath(), keyFile);
  EXPECT_EQ(SecureFilePrefs(Options()).KeyFilePath(), dir_ / "secure.dat.key");
}

TEST_F(SecureFilePrefsTest, MalformedKeyFileIsReplacedAndTheOldStoreRejected) {
  FlushTwoStates();
  // Seven bytes that are not hex digits; the same count is looked for in the file set aside below.
  WriteBytes(dir_ / "secure.dat.key", {'n', 'o', 't', ' ', 'h', 'e', 'x'});
  const LogWatch log;
  SecureFilePrefs prefs(Options());
  prefs.Open();
  EXPECT_TRUE(prefs.IsPersistent());
  // The store and its copy were sealed under the lost key, so the new one can open neither and the
  // values are gone.
  EXPECT_FALSE(prefs.HasKey("MainMoney"));
  EXPECT_EQ(log.Count(LogLevel::Error, "malformed key file"), 1u) << log.All();
  EXPECT_EQ(ReadBytes(dir_ / "secure.dat.key.corrupt-1").size(), 7u);
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "secure.dat.key").c_str(), &info), 0);
  // The replacement key needs the same owner-only access as one made on a first start.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SecureFilePrefsTest, KeyOverrideReplacesTheKeyFile) {
  const LogWatch log;  // the stores sealed under other keys are rejected on the way
  // The override has 64 hex digits, the same number as the generated key file holds.
  const std::string hex(64, 'a');
  const SecureFilePrefs::Options withHex{.file = File(), .keyOverride = hex};
  const SecureFilePrefs::Options withPhrase{.file = File(), .keyOverride = "correct horse"};
  const SecureFilePrefs::Options otherPhrase{.file = File(), .keyOverride = "battery staple"};
  {
    SecureFilePrefs prefs(withHex);
    prefs.SetInt("MainMoney", 11);
    ASSERT_TRUE(prefs.Flush());
  }
  // With an override in use, no key file may be created beside the store.
  EXPECT_FALSE(fs::exists(dir_ / "secure.dat.key"));
  EXPECT_EQ(SecureFilePrefs(withHex).GetInt("MainMoney"), 11);
  const std::string upperHex(64, 'A');
  // Upper and lower case spell the same digits, so both must open the same store; treated as text
  // they would give different keys.
  EXPECT_EQ(SecureFilePrefs({.file = File(), .keyOverride = upperHex}).GetInt("MainMoney"), 11);
  {
    SecureFilePrefs prefs(withPhrase);
    EXPECT_FALSE(prefs.HasKey("MainMoney")) << "a passphrase is not the hex key";
    // The store sealed under the hex key was rejected by the read above, so this value goes into a
    // new store under the phrase.
    prefs.SetInt("MainMoney", 12);
    ASSERT_TRUE(prefs.Flush());
  }
  EXPECT_EQ(SecureFilePrefs(withPhrase).GetInt("MainMoney"), 12);
  // Comes last because opening with the wrong phrase moves the store aside, after which the right
  // phrase would no longer find it.
  EXPECT_FALSE(SecureFilePrefs(otherPhrase).HasKey("MainMoney"));
}

}  // namespace
}  // namespace gh
