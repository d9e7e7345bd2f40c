// PlainPrefs: typed round trips, awkward keys, durability across reopen and across a process
// that dies without closing, damaged files replaced, and the in-memory fallback for
// unreachable ones.
#include "platform/prefs/PlainPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "support/LogWatch.h"
#include "support/TempDir.h"

namespace gh {
namespace {

using test::Bytes;
using test::LogWatch;
using test::TempDir;

// Checks a key-value store mainly through real files. The round-trip tests write through one
// PlainPrefs in an inner scope, let it be destroyed, and read through a second object on the same
// path, so the second answers come from disk and not from the first object's memory. Tables pair a
// lambda that prepares a case with the results expected, and SCOPED_TRACE names the failing case.
// Where log output is part of the contract, a LogWatch is made before the store is opened, because
// it counts only lines written after its own creation.
constexpr int kIntDef = -7;
// None of the fallbacks equals a value stored by the typing cases, so a fallback result can't be
// mistaken for a stored one.
constexpr float kFloatDef = -7.5f;
constexpr const char* kStringDef = "default";

// The expected fields are what the typed getters return for "k" with the fallbacks above. A stored
// int 42 therefore expects 42, -7.5f and "default": a read of the wrong type yields the fallback,
// not a conversion.
struct TypingCase {
  const char* name;
  std::function<void(PlainPrefs&)> write;  // writes to key "k"
  // Independent of the typed reads: the string "42" makes HasKey true although GetInt still
  // returns -7.
  bool has;
  int asInt;
  float asFloat;
  std::string asString;
};

// Runs on the writing object and again on the reopened one, so both must give the same answers.
void ExpectReads(const PlainPrefs& prefs, const TypingCase& c) {
  EXPECT_EQ(prefs.HasKey("k"), c.has);
  EXPECT_EQ(prefs.GetInt("k", kIntDef), c.asInt);
  EXPECT_EQ(prefs.GetFloat("k", kFloatDef), c.asFloat);
  EXPECT_EQ(prefs.GetString("k", kStringDef), c.asString);
}

TEST(PlainPrefs, ReadsFollowTheStoredTypeInMemoryAndAfterReopen) {
  const TypingCase cases[] = {
      {"missing", [](PlainPrefs&) {}, false, kIntDef, kFloatDef, kStringDef},
      {"int", [](PlainPrefs& p) { p.SetInt("k", 42); }, true, 42, kFloatDef, kStringDef},
      {"int min", [](PlainPrefs& p) { p.SetInt("k", INT_MIN); }, true, INT_MIN, kFloatDef,
       kStringDef},
      {"int max", [](PlainPrefs& p) { p.SetInt("k", INT_MAX); }, true, INT_MAX, kFloatDef,
       kStringDef},
      {"zero int is not absent", [](PlainPrefs& p) { p.SetInt("k", 0); }, true, 0, kFloatDef,
       kStringDef},
      {"float", [](PlainPrefs& p) { p.SetFloat("k", 1.25f); }, true, kIntDef, 1.25f, kStringDef},
      {"integral float", [](PlainPrefs& p) { p.SetFloat("k", 3.f); }, true, kIntDef, 3.f,
       kStringDef},
      {"string", [](PlainPrefs& p) { p.SetString("k", "hello"); }, true, kIntDef, kFloatDef,
       "hello"},
      {"empty string is not absent", [](PlainPrefs& p) { p.SetString("k", ""); }, true, kIntDef,
       kFloatDef, ""},
      {"numeric string is no number", [](PlainPrefs& p) { p.SetString("k", "42"); }, true, kIntDef,
       kFloatDef, "42"},
      {"later write replaces the type",
       [](PlainPrefs& p) {
         // If the int survived beside the string, GetInt would return 5 here instead of -7.
         p.SetInt("k", 5);
         p.SetString("k", "five");
       },
       true, kIntDef, kFloatDef, "five"},
      {"deleted",
       [](PlainPrefs& p) {
         p.SetInt("k", 5);
         p.DeleteKey("k");
       },
       false, kIntDef, kFloatDef, kStringDef},
      {"deleted by delete all",
       [](PlainPrefs& p) {
         p.SetFloat("k", 5.f);
         p.SetInt("other", 1);
         p.DeleteAll();
       },
       false, kIntDef, kFloatDef, kStringDef},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps the "k" of one case out of the next.
    const TempDir dir;
    {
      PlainPrefs prefs(dir / "prefs.sqlite");
      // A store that fell back to memory would pass the reads below but prove nothing about the
      // file.
      ASSERT_TRUE(prefs.IsPersistent());
      c.write(prefs);
      ExpectReads(prefs, c);
    }
    const PlainPrefs reopened(dir / "prefs.sqlite");
    ExpectReads(reopened, c);
  }
}

// Each key gets its own number, so two keys folded into one show up as a wrong value.
// "CarBody_1Coupe" holds 108 and "CarBody_1coupe" 109; a store that ignored case would return 109
// for both.
TEST(PlainPrefs, AnyStringIsItsOwnKey) {
  // The explicit length 10 keeps the bytes after the NUL. Without it the string would end at "nul"
  // and duplicate the next key in the table.
  const std::string keys[] = {
      "",
      "it's",
      "\"quoted\"",
      "Robert'); DROP TABLE prefs;--",
      "?1",
      "Ünïcödé 車 🚗",
      std::string("nul\0inside", 10),
      "nul",
      "CarBody_1Coupe",
      "CarBody_1coupe",
      std::string(10000, 'x'),
  };
  const TempDir dir;
  {
    PlainPrefs prefs(dir / "prefs.sqlite");
    for (std::size_t i = 0; i < std::size(keys); ++i) {
      prefs.SetInt(keys[i], static_cast<int>(i) + 100);
    }
  }
  const PlainPrefs prefs(dir / "prefs.sqlite");
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(i);
    // The fallback -1 lies outside the stored range 100 to 110, so a lost key can't pass.
    EXPECT_EQ(prefs.GetInt(keys[i], -1), static_cast<int>(i) + 100);
  }
  // These four bytes extend the stored "nul" and are a prefix of the stored "nul\0inside"; neither
  // may match.
  EXPECT_FALSE(prefs.HasKey(std::string("nul\0", 4)));
  EXPECT_FALSE(prefs.HasKey("Carbody_1coupe"));
}

TEST(PlainPrefs, FloatsAndStringsKeepEveryBit) {
  const float floats[] = {-0.f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(), 0.1f};
  // The bytes 0xff and 0xfe occur in no valid UTF-8 text, so a store that validates or converts
  // strings would alter this one.
  const std::string strings[] = {std::string("a\0b", 3), "\xff\xfe not UTF-8", "line\nbreak",
                                 std::string(100000, 'z')};
  const TempDir dir;
  {
    PlainPrefs prefs(dir / "prefs.sqlite");
    for (std::size_t i = 0; i < std::size(floats); ++i)
      prefs.SetFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
      prefs.SetString("s" + std::to_string(i), strings[i]);
    // NaN stays out of the table because its check asks only whether a NaN comes back, not which
    // bit pattern.
    prefs.SetFloat("nan", std::nanf(""));
  }
  const PlainPrefs prefs(dir / "prefs.sqlite");
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    // Compares bits because -0.f == 0.f is true: a lost sign would pass an ordinary comparison,
    // while 0x80000000 and 0 differ.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("f" + std::to_string(i))),
              std::bit_cast<std::uint32_t>(floats[i]))
        << i;
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(prefs.GetString("s" + std::to_string(i)), strings[i]) << i;
  }
  EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 1.f)));
}

// Both objects stay open throughout, so a store that read the file only once, when opened, would
// miss the other's change.
TEST(PlainPrefs, TwoStoresOnOneFileSeeEachOthersWrites) {
  const TempDir dir;
  PlainPrefs first(dir / "prefs.sqlite");
  PlainPrefs second(dir / "prefs.sqlite");
  first.SetString("Name", "Ada");
  EXPECT_EQ(second.GetString("Name"), "Ada");
  second.DeleteKey("Name");
  EXPECT_FALSE(first.HasKey("Name"));
}

TEST(PlainPrefs, WriteSurvivesAProcessThatDiesWithoutClosing) {
  const TempDir dir;
  const auto file = dir / "prefs.sqlite";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Never destroyed: the process ends with the connection open and nothing closed.
    auto* prefs = new PlainPrefs(file);
    // Writing 3 and later 4 shows that the last write is the durable one, not merely the first.
    prefs->SetInt("LobbyCounter", 3);
    prefs->SetString("Name", "Ada");
    prefs->SetInt("LobbyCounter", 4);
    ::_exit(prefs->IsPersistent() ? 0 : 1);
  }
  int status = 0;
  // Waiting for the child's end guarantees that its connection is gone before the file is opened
  // here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code is meaningful only after a normal exit, hence the WIFEXITED test first. Code 1
  // means the child had only a memory store.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const PlainPrefs prefs(file);
  EXPECT_EQ(prefs.GetInt("LobbyCounter"), 4);
  EXPECT_EQ(prefs.GetString("Name"), "Ada");
}

// A database of 200 rows, closed; returns its bytes.
Bytes FullDatabase(const TempDir& d) {
  {
    PlainPrefs prefs(d / "full.sqlite");
    // The values alone come to 40,000 bytes, so the file reaches well past offset 4196, where the
    // truncated case cuts it.
    for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  return test::ReadBytes(d / "full.sqlite");
}

struct DamageCase {
  const char* name;
  // Receives the test's folder so that a case can build a real database there, under a name other
  // than the store's.
  std::function<Bytes(const TempDir&)> content;  // what stands in prefs.sqlite
};

TEST(PlainPrefs, DamagedFileIsKeptAsideAndANewOneStartedOnce) {
  const DamageCase cases[] = {
      {"random bytes",
       [](const TempDir&) {
         // A fixed formula gives the same bytes on each run; the cast wraps them, so index 7 gives
         // 270 and is stored as 14.
         Bytes garbage(8192);
         for (std::size_t i = 0; i < garbage.size(); ++i)
           garbage[i] = static_cast<unsigned char>(i * 37 + 11);
         return garbage;
       }},
      {"truncated",
       [](const TempDir& d) {
         Bytes bytes = FullDatabase(d);
         // Keeps the first 4096 bytes and 100 of those after them, so the file still begins like a
         // good one.
         bytes.resize(4096 + 100);
         return bytes;
       }},
      {"corrupt pages",
       [](const TempDir& d) {
         Bytes bytes = FullDatabase(d);
         // The first 4096 bytes stay intact, so the damage lies behind a valid beginning.
         for (std::size_t i = 4096; i < bytes.size(); ++i)
           bytes[i] = static_cast<unsigned char>(i * 13 + 5);
         return bytes;
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const Bytes damaged = c.content(dir);
    test::WriteBytes(dir / "prefs.sqlite", damaged);
    {
      const LogWatch log;
      PlainPrefs prefs(dir / "prefs.sqlite");
      EXPECT_TRUE(prefs.IsPersistent());
      EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.All();
      // Together with the total of one above, this shows that the single error line is the one
      // naming the file set aside.
      EXPECT_EQ(log.Count(LogLevel::Error, "prefs.sqlite.corrupt-1"), 1u) << log.All();
      prefs.SetString("Name", "Ada");
    }
    EXPECT_EQ(test::ReadBytes(dir / "prefs.sqlite.corrupt-1"), damaged) << "kept as found";
    // A new watch starts counting here, so the error from the first open is not included.
    const LogWatch log;
    PlainPrefs again(dir / "prefs.sqlite");
    EXPECT_TRUE(again.IsPersistent());
    EXPECT_EQ(again.GetString("Name"), "Ada") << "the new file persists";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << log.All();
    // A second slot would mean that the replacement file had itself been rejected.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite.corrupt-2"));
  }
}

TEST(PlainPrefs, FileIsOwnerOnly) {
  const TempDir dir;
  // With 022 a file created as 0666 would end up 0644, so owner-only access has to come from the
  // store. The mask belongs to the whole process and is put back before the checks.
  const mode_t old = ::umask(022);
  {
    PlainPrefs prefs(dir / "prefs.sqlite");
    prefs.SetString("Name", "Ada");
  }
  test::WriteBytes(dir / "older.sqlite", {});
  // Starts the existing file at 0604; merely opening a store on it must narrow that to 0600.
  std::filesystem::permissions(dir / "older.sqlite", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::others_read);
  { PlainPrefs older(dir / "older.sqlite"); }
  ::umask(old);
  for (const char* name : {"prefs.sqlite", "older.sqlite"}) {
    SCOPED_TRACE(name);
    const auto perms = std::filesystem::status(dir / name).permissions();
    EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

// What stands at the store's path, prepared by the case.
struct UnusableCase {
  const char* name;
  std::function<std::filesystem::path(const TempDir&)> prepare;  // returns the store path
};

TEST(PlainPrefs, UnreachableFileFallsBackToMemoryWithOneError) {
  const UnusableCase cases[] = {
      {"folder in the way",
       [](const TempDir& d) {
         std::filesystem::create_directory(d / "prefs.sqlite");
         return d / "prefs.sqlite";
       }},
      {"parent is a file",
       [](const TempDir& d) {
         // A path that runs through a regular file can't be opened or created, whatever the user's
         // rights.
         test::WriteBytes(d / "plain", Bytes{1, 2, 3});
         return d / "plain" / "prefs.sqlite";
       }},
  };
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const auto path = c.prepare(dir);
    const LogWatch log;
    PlainPrefs prefs(path);
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error, "PlainPrefs"), 1u);
    prefs.SetInt("FP", 1);
    prefs.SetString("Name", "Ada");
    EXPECT_EQ(prefs.GetInt("FP"), 1);
    EXPECT_EQ(prefs.GetString("Name"), "Ada");
    // The count still includes the line from opening, so one means that the later calls added
    // nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "writes in memory must not log";
  }
}

TEST(PlainPrefs, EmptyPathIsAMemoryStore) {
  const LogWatch log;
  PlainPrefs prefs({});
  EXPECT_FALSE(prefs.IsPersistent());
  prefs.SetFloat("OffsetFront", 0.5f);
  EXPECT_EQ(prefs.GetFloat("OffsetFront"), 0.5f);
  // An empty path asks for a memory store, so unlike an unreachable file it gives no cause for a
  // warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace gh
