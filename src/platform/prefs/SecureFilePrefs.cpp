#include "platform/prefs/SecureFilePrefs.h"

#include <signal.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/DurableFile.h"
#include "platform/prefs/SecureKey.h"
#include "platform/prefs/SecureStoreFormat.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using secure_store::Table;
using secure_store::Value;

constexpr unsigned kFileMode = 0600;
// Shared by Flush and RemoveStaleTemps, which must agree on it: process 1234 writes `secure.dat`
// through `secure.dat.tmp-1234`.
constexpr std::string_view kTempInfix = ".tmp-";

// The result of reading one candidate file (the store or its last good copy).
struct Attempt {
  // Rejected means that the content is unacceptable (too large, or it does not decode under this
  // key), and Load moves such a file aside. Unreadable means that reading itself failed, which
  // says nothing about the content, so the file is left where it is.
  enum class Kind { Loaded, Missing, Rejected, Unreadable } kind = Kind::Missing;
  Table table;
  std::string error;
};

Attempt TryLoad(const fs::path& path, const SecureKey& key) {
  durable::ReadResult read = durable::ReadAll(path, secure_store::kMaxFileBytes);
  switch (read.status) {
    case durable::ReadStatus::Missing:
      return {Attempt::Kind::Missing, {}, {}};
    case durable::ReadStatus::Failed:
      return {Attempt::Kind::Unreadable, {}, read.error};
    case durable::ReadStatus::TooLarge:
      return {Attempt::Kind::Rejected, {}, read.error};
    case durable::ReadStatus::Ok:
      break;
  }
  secure_store::Decoded decoded = secure_store::DecodeFile(read.bytes, key);
  if (!decoded.table) return {Attempt::Kind::Rejected, {}, decoded.error};
  return {Attempt::Kind::Loaded, std::move(*decoded.table), {}};
}

// Keeps a rejected file aside and says so, for the one log line of the load.
std::string SetAside(const fs::path& path) {
  // KeepAside picks the final name, so the log reports the name it returned.
  const auto aside = durable::KeepAside(path, ".corrupt");
  return aside ? "kept as " + aside->filename().string() : std::string("could not be moved");
}

// Temp files of a flush carry the writer's process id. One whose writer is gone was left
// by a flush that never finished; it is never read, only removed.
void RemoveStaleTemps(const fs::path& file) {
  const std::string prefix = file.filename().string() + std::string(kTempInfix);
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    int pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    // The suffix must be a positive number and nothing else; `tmp-12x` stops before the end and
    // counts as abandoned. Signal 0 only probes the process: ESRCH means that it is gone, while an
    // error such as EPERM means that it exists, so its file is kept.
    const auto [end, parsed] = std::from_chars(first, last, pid);
    const bool writerGone =
        parsed != std::errc() || end != last || pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
    if (writerGone) fs::remove(entry.path(), ec);
  }
}

// Bit-exact, so that 0.0 and -0.0 differ and NaN equals itself.
bool SameValue(const Value& a, const Value& b) {
  // A change of type counts as a change of value: the integer 1 and the float 1.0 differ.
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    // With plain ==, replacing 0.0 by -0.0 would be skipped as unchanged, and storing the same NaN
    // again would mark the store dirty each time.
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

template <typename T>
T Lookup(const Table& table, std::string_view key, T def) {
  const auto it = table.find(key);
  if (it == table.end()) return def;
  // get_if gives null when the key holds another type, so a mismatch reads like a missing key.
  const T* value = std::get_if<T>(&it->second);
  return value != nullptr ? *value : def;
}

}  // namespace

struct SecureFilePrefs::Impl {
  Options options;
  mutable std::mutex mutex;
  bool open = false;
  std::optional<SecureKey> key;
  Table table;
  bool dirty = false;       // memory differs from the device
  bool fileIsGood = false;  // the file at options.file is one this store loaded or wrote
  std::size_t payloadBytes = secure_store::kPayloadHeaderBytes;  // the table, encoded

  fs::path Backup() const { return durable::WithSuffix(options.file, ".bak"); }
  fs::path KeyFile() const {
    return options.keyFile.empty() ? durable::WithSuffix(options.file, ".key") : options.keyFile;
  }

  void EnsureOpen() {
    if (open) return;
    open = true;
    if (options.file.empty()) return;  // memory only, by request
    std::string error;
    RemoveStaleTemps(KeyFile());  // a first start killed while it wrote the key
    key = options.keyOverride.empty() ? SecureKey::LoadOrCreate(KeyFile(), error)
                                      : SecureKey::FromOverride(options.keyOverride, error);
    if (!key) {
      Log::Error("SecureFilePrefs: no usable key (", error, "); values are kept in memory only");
      return;
    }
    std::error_code ec;
    if (options.file.has_parent_path()) fs::create_directories(options.file.parent_path(), ec);
    RemoveStaleTemps(options.file);
    Load();
  }

  void Load() {
    Attempt main = TryLoad(options.file, *key);
    if (main.kind == Attempt::Kind::Loaded) {
      Replace(std::move(main.table));
      fileIsGood = true;
      return;
    }
    std::string problem;  // what happened to the store file, for the log line
    if (main.kind == Attempt::Kind::Rejected) {
      problem = "rejected (" + main.error + "), " + SetAside(options.file);
    } else if (main.kind == Attempt::Kind::Unreadable) {
      problem = "unreadable (" + main.error + ")";
    }
    Attempt backup = TryLoad(Backup(), *key);
    const std::string name = options.file.filename().string();
    if (backup.kind == Attempt::Kind::Loaded) {
      Replace(std::move(backup.table));
      dirty = true;  // the next flush puts the recovered values back in the store file
      // A missing store file with a good copy is what a flush cut short between its two
      // renames leaves: a recovery, not damage.
      Log::Write(problem.empty() ? LogLevel::Warning : LogLevel::Error,
                 "SecureFilePrefs: " + name + " " + (problem.empty() ? "missing" : problem) +
                     "; using the last good copy");
      return;
    }
    if (backup.kind == Attempt::Kind::Missing && problem.empty()) return;  // first run
    std::string backupProblem = "missing";
    if (backup.kind == Attempt::Kind::Rejected) {
      backupProblem = "rejected (" + backup.error + "), " + SetAside(Backup());
    } else if (backup.kind == Attempt::Kind::Unreadable) {
      backupProblem = "unreadable (" + backup.error + ")";
    }
    Log::Error("SecureFilePrefs: ", name, " ", problem.empty() ? "missing" : problem,
               "; last good copy ", backupProblem, "; starting empty");
  }

  // A failure on the way leaves `dirty` as it was, so unsaved changes are tried again by the next
  // call. The order matters: the new file is complete and synced under its temp name before either
  // rename, so the old store stays in place until its successor is ready. ENOENT from the first
  // rename is tolerated, as a store file that has vanished leaves nothing to keep.
  bool Flush() {
    EnsureOpen();
    if (!key) return false;  // memory only; the reason was logged when opening
    // Both flags count: an unchanged table still has to be written when no good file stands behind
    // it, as on a first run.
    if (!dirty && fileIsGood) return true;
    const auto sealed = secure_store::EncodeFile(table, *key);
    if (!sealed) {
      Log::Error("SecureFilePrefs: flush refused, the store would exceed ",
                 secure_store::kMaxFileBytes, " bytes");
      return false;
    }
    const fs::path temp =
        durable::WithSuffix(options.file, std::string(kTempInfix) + std::to_string(::getpid()));
    std::string error;
    if (!durable::WriteSynced(temp, *sealed, kFileMode, error)) {
      Log::Error("SecureFilePrefs: flush failed (", error, ")");
      return false;
    }
    // The replaced file becomes the last good copy. Should the process die between the two
    // renames, opening finds no store file and uses that copy.
    if (fileIsGood && ::rename(options.file.c_str(), Backup().c_str()) != 0 && errno != ENOENT) {
      Log::Error(
          "SecureFilePrefs: flush failed (keeping the last good copy: ", std::strerror(errno), ")");
      ::unlink(temp.c_str());
      return false;
    }
    if (::rename(temp.c_str(), options.file.c_str()) != 0) {
      Log::Error("SecureFilePrefs: flush failed (replacing the store: ", std::strerror(errno), ")");
      ::unlink(temp.c_str());
      // The former store may already have become the last good copy. Clearing the flag makes the
      // next attempt skip the first rename and leave that copy alone.
      fileIsGood = false;
      return false;
    }
    // Renames change the folder, not the file, so the folder needs a sync of its own for them to
    // survive a power loss.
    durable::SyncFolder(options.file.parent_path());
    dirty = false;
    fileIsGood = true;
    return true;
  }

  void Replace(Table loaded) {
    table = std::move(loaded);
    payloadBytes = secure_store::kPayloadHeaderBytes;
    for (const auto& [k, v] : table) payloadBytes += secure_store::EntryBytes(k, v);
  }

  // False (logged) when the value would make the store too large to write: refused here, it
  // cannot stop every later flush from writing the rest.
  bool Store(std::string_view key, Value value) {
    EnsureOpen();
    const auto it = table.find(key);
    if (it != table.end() && SameValue(it->second, value)) return true;  // nothing to rewrite
    const std::size_t before = it == table.end() ? 0 : secure_store::EntryBytes(key, it->second);
    const std::size_t after = payloadBytes - before + secure_store::EntryBytes(key, value);
    if (after > secure_store::kMaxPayloadBytes) {
      Log::Error("SecureFilePrefs: refused a value of ", secure_store::EntryBytes(key, value),
                 " bytes: the store would be too large (", secure_store::kMaxFileBytes,
                 " bytes at most)");
      return false;
    }
    if (it == table.end()) {
      table.emplace(std::string(key), std::move(value));
    } else {
      it->second = std::move(value);
    }
    payloadBytes = after;
    dirty = true;
    return true;
  }

  template <typename T>
  T Read(std::string_view key, T def) {
    // Even a read can load the store from disk, which is why the const getters go through here
    // too.
    EnsureOpen();
    return Lookup(table, key, std::move(def));
  }
};

SecureFilePrefs::SecureFilePrefs(Options options) : impl_(std::make_unique<Impl>()) {
  // No file is touched yet; that waits for Open or the first access.
  impl_->options = std::move(options);
}

SecureFilePrefs::~SecureFilePrefs() = default;

void SecureFilePrefs::Open() {
  std::lock_guard lock(impl_->mutex);
  impl_->EnsureOpen();
}

bool SecureFilePrefs::IsOpen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

bool SecureFilePrefs::IsPersistent() const {
  std::lock_guard lock(impl_->mutex);
  // A store without a file never gets a key, so this is false for it even after opening.
  return impl_->open && impl_->key.has_value();
}

bool SecureFilePrefs::Flush() {
  std::lock_guard lock(impl_->mutex);
  return impl_->Flush();
}

int SecureFilePrefs::GetInt(std::string_view key, int def) const {
  std::lock_guard lock(impl_->mutex);
  // The template argument must name the exact type held in Value; a key written by SetBool
  // therefore reads as def here.
  return impl_->Read<std::int32_t>(key, def);
}

float SecureFilePrefs::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->Read<float>(key, def);
}

std::string SecureFilePrefs::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->Read<std::string>(key, std::string(def));
}

bool SecureFilePrefs::GetBool(std::string_view key, bool def) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->Read<bool>(key, def);
}

bool SecureFilePrefs::HasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  impl_->EnsureOpen();
  return impl_->table.find(key) != impl_->table.end();
}

bool SecureFilePrefs::SetInt(std::string_view key, int value) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Store(key, std::int32_t{value});
}

bool SecureFilePrefs::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Store(key, value);
}

bool SecureFilePrefs::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Store(key, std::string(value));
}

bool SecureFilePrefs::SetBool(std::string_view key, bool value) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Store(key, value);
}

void SecureFilePrefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  impl_->EnsureOpen();
  const auto it = impl_->table.find(key);
  if (it == impl_->table.end()) return;
  impl_->payloadBytes -= secure_store::EntryBytes(it->first, it->second);
  impl_->table.erase(it);
  impl_->dirty = true;
}

void SecureFilePrefs::DeleteAll() {
  std::lock_guard lock(impl_->mutex);
  impl_->EnsureOpen();
  if (impl_->table.empty()) return;
  impl_->Replace({});
  impl_->dirty = true;
}

fs::path SecureFilePrefs::BackupPath() const {
  // Needs neither the lock nor an open store, because the path depends on the options alone.
  return impl_->Backup();
}

fs::path SecureFilePrefs::KeyFilePath() const {
  return impl_->KeyFile();
}

}  // namespace gh
