// PlainPrefs: the engine's plain key-value store (SQLite, one typed row per key). Every write
// is durable when the call returns; a damaged file is replaced, an unreachable one falls back
// to memory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace gh {

class PlainPrefs {
 public:
  // Opens (or creates, owner-only) the database at `file`; an empty path gives a store in
  // memory only. A damaged file (not a database, truncated, corrupt pages) is kept aside as
  // `<file>.corrupt-<n>` and a new one started, with one error logged. A file that cannot
  // be opened at all is left untouched: one error is logged and the store runs in memory
  // so the game goes on.
  explicit PlainPrefs(const std::filesystem::path& file);
  ~PlainPrefs();
  PlainPrefs(const PlainPrefs&) = delete;
  PlainPrefs& operator=(const PlainPrefs&) = delete;

  // Reads. A missing key, or a key stored with another type, reads as `def`.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  bool HasKey(std::string_view key) const;

  // Writes. Each one is committed (and synced) before it returns; a write replaces the
  // key's value and its type.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // False when the store runs in memory (no file asked for, or the file was unusable).
  bool IsPersistent() const;

 private:
  // Connects to `file`, replacing it when damaged; false (logged) when it is unusable.
  bool OpenFile(const std::filesystem::path& file);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gh
