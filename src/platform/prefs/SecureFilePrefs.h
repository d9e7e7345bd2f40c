// SecureFilePrefs: the game's tamper-resistant typed key-value store. Values live in memory;
// Flush() seals them under the install key into a file that is replaced atomically.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace gh {

class SecureFilePrefs {
 public:
  struct Options {
    std::filesystem::path file{};     // the store, e.g. "secure.dat"; empty: memory only
    std::filesystem::path keyFile{};  // the install key; empty: `file` + ".key"
    std::string keyOverride{};        // 64 hex digits or a passphrase; replaces the key file
  };

  explicit SecureFilePrefs(Options options);
  // Does not flush: what was not flushed is lost, exactly as when the process is killed.
  ~SecureFilePrefs();
  SecureFilePrefs(const SecureFilePrefs&) = delete;
  SecureFilePrefs& operator=(const SecureFilePrefs&) = delete;

  // --- Lifecycle ---

  // The first call loads the store. A file that fails authentication or decoding is kept
  // aside as `<file>.corrupt-<n>` (one log line) and the last good copy is used instead;
  // failing that the store starts empty. Later calls do nothing. Reads and writes open the
  // store on demand, so calling Open first is a matter of when the load happens.
  void Open();
  bool IsOpen() const;
  // Open with a key and a file, so that Flush can reach the device.
  bool IsPersistent() const;

  // Seals every key into a new file, syncs it and renames it over the store, keeping the
  // file it replaces as the last good copy. True when the device holds the current values
  // (also when nothing changed since the last flush). Failures are logged.
  bool Flush();

  // --- Values ---
  // A missing key, or one stored with another type, reads as `def`. A write replaces the
  // key's value and type in memory; it reaches the device with the next Flush. A write
  // that would make the store too large to write is refused (false, one log line) and the
  // key keeps its value.

  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  bool GetBool(std::string_view key, bool def = false) const;
  bool HasKey(std::string_view key) const;

  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool SetBool(std::string_view key, bool value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // --- Files, named after Options::file ---

  std::filesystem::path BackupPath() const;   // the last good copy: `<file>.bak`
  std::filesystem::path KeyFilePath() const;  // where the install key is kept

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gh
