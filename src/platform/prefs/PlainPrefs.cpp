#include "platform/prefs/PlainPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/DurableFile.h"

namespace gh {
namespace {

// Stored in the `type` column so a read with another type can be told apart.
enum class RowType : int { Int = 1, Float = 2, String = 3 };

// Keys are blobs: byte-exact comparison whatever they contain (quotes, NUL, any encoding).
// Strings are stored as text with their explicit length. WAL and synchronous=FULL make each
// autocommitted statement durable when it returns.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kGet = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kSet = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kHas = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr int kBusyTimeoutMs = 2000;  // another connection may hold the write lock
constexpr mode_t kFileMode = 0600;    // the store holds the player's name and age

// The outcome of opening the database file.
struct Opened {
  std::string error;     // empty on success
  bool damaged = false;  // the file is not a sound database (as opposed to unreachable)
};

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Creates the file owner-only before SQLite opens it (SQLite would create it world-readable,
// and gives its -wal and -shm files the mode of the database file). A file from an older
// version is narrowed too.
void PrepareFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
  if (fd < 0) return;  // opening the database reports the reason
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kFileMode) {
    [[maybe_unused]] const int rc = ::fchmod(fd, kFileMode);
  }
  ::close(fd);
}

// Moves a damaged database aside with its write-ahead log (which belongs to it alone) and
// drops the shared-memory index. Returns the new name of the database file.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file) {
  const auto aside = durable::KeepAside(file, ".corrupt");
  if (!aside) return std::nullopt;
  const auto wal = durable::WithSuffix(file, "-wal");
  std::error_code ec;
  if (std::filesystem::exists(wal, ec)) {
    std::filesystem::rename(wal, durable::WithSuffix(*aside, "-wal"), ec);
    if (ec) std::filesystem::remove(wal, ec);
  }
  std::filesystem::remove(durable::WithSuffix(file, "-shm"), ec);
  return aside;
}

// Resets a statement when the call that used it returns.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    // The reset ends the statement's implicit transaction, so a finished read does not go on
    // holding its lock on the file. Clearing the bindings then drops the pointers bound with
    // SQLITE_STATIC, which refer to the caller's memory and may dangle once the call is over.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

int BindKey(sqlite3_stmt* statement, std::string_view key) {
  // A null pointer would bind SQL NULL, so the empty key gets a real (empty) buffer.
  const char* data = key.data() != nullptr ? key.data() : "";
  // SQLITE_STATIC makes SQLite use the bytes in place, without a copy, so the key must outlive the
  // step. It does, because the StatementUse in the calling method unbinds it before that method
  // returns.
  return sqlite3_bind_blob64(statement, 1, data, key.size(), SQLITE_STATIC);
}

}  // namespace

struct PlainPrefs::Impl {
  std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  bool persistent = false;
  bool failureLogged = false;
  std::string name;  // for log lines

  ~Impl() { Close(); }

  // On failure the connection is closed and the result says what went wrong.
  Opened Connect(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    std::string check;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA quick_check", CollectFirst, &check, nullptr);
    if (rc == SQLITE_OK) rc = Prepare();
    if (rc != SQLITE_OK) {
      Opened failed{db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc), IsDamage(rc)};
      Close();
      return failed;
    }
    if (check != "ok") {
      Close();
      return {"integrity check failed: " + check, true};
    }
    return {};
  }

  // Stops at the first statement that does not compile. Those not reached stay null, which Close
  // accepts.
  int Prepare() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get, kGet}, {&set, kSet}, {&has, kHas}, {&remove, kDelete}, {&removeAll, kDeleteAll}};
    for (const auto& [statement, sql] : statements) {
      // The persistent flag tells SQLite that the statement will be kept for long and reused
      // often.
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // Finalizes the statements before the connection they belong to. Null pointers are harmless to
  // both SQLite calls, and resetting them to null lets the constructor call Connect again on the
  // same Impl after a failure.
  void Close() {
    for (sqlite3_stmt** statement : {&get, &set, &has, &remove, &removeAll}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Row callback for sqlite3_exec. It keeps the first column of the first row that has text there;
  // returning 0 lets the query run on, as any other result would abort it.
  static int CollectFirst(void* out, int columns, char** values, char** /*names*/) {
    auto& text = *static_cast<std::string*>(out);
    if (text.empty() && columns > 0 && values[0] != nullptr) text = values[0];
    return 0;
  }

  // Binds the key and steps `statement`; true when it produced a row.
  bool Lookup(sqlite3_stmt* statement, std::string_view key) {
    int rc = BindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    // SQLITE_DONE without a row just means that the key is absent, which is no failure. Other
    // codes are logged, and the caller still falls back to its default.
    if (rc != SQLITE_DONE) Report("read", rc);
    return false;
  }

  // Binds the key (value already bound by the caller) and runs a write.
  void Write(sqlite3_stmt* statement, std::string_view key, int boundRc) {
    int rc = boundRc;
    if (rc == SQLITE_OK) rc = BindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) Report("write", rc);
  }

  // Logs the first failure as an error; later ones only as debug lines, so a failing disk
  // does not flood the log every frame.
  void Report(const char* what, int rc) {
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!failureLogged) {
      failureLogged = true;
      Log::Error("PlainPrefs ", name, ": ", what, " failed: ", message);
    } else {
      Log::Debug("PlainPrefs ", name, ": ", what, " failed: ", message);
    }
  }

  // Parameter 2 exists only in the set statement, so this is for the Set methods.
  int BindType(RowType type) { return sqlite3_bind_int(set, 2, static_cast<int>(type)); }
};

PlainPrefs::PlainPrefs(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->name = file.empty() ? std::string("(memory)") : file.filename().string();
  if (!file.empty() && OpenFile(file)) {
    impl_->persistent = true;
    return;
  }
  const Opened memory = impl_->Connect(":memory:");
  if (!memory.error.empty()) Log::Error("PlainPrefs: in-memory database failed: ", memory.error);
}

bool PlainPrefs::OpenFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  PrepareFile(file);
  const Opened first = impl_->Connect(file.string());
  if (first.error.empty()) return true;
  std::string problem = first.error;
  if (first.damaged) {
    // A damaged file would fail the same way on every start; a new one lets settings persist
    // again, and the old one stays for whoever wants to look at it.
    if (const auto aside = SetAside(file)) {
      PrepareFile(file);
      const Opened fresh = impl_->Connect(file.string());
      if (fresh.error.empty()) {
        Log::Error("PlainPrefs: ", file.string(), " was damaged (", first.error, "); kept as ",
                   aside->filename().string(), ", starting a new one");
        return true;
      }
      problem += "; kept as " + aside->filename().string() + ", a new one failed: " + fresh.error;
    } else {
      problem += "; it could not be moved aside";
    }
  }
  Log::Error("PlainPrefs: cannot use ", file.string(), " (", problem,
             "); settings are kept in memory for this run");
  return false;
}

// Defined here because unique_ptr needs the complete Impl to destroy it; Impl then closes the
// connection.
PlainPrefs::~PlainPrefs() = default;

int PlainPrefs::GetInt(std::string_view key, int def) const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return def;
  sqlite3_stmt* s = impl_->get;
  // Declared after the lock, so it is destroyed first and the reset still happens under the mutex.
  const StatementUse use(s);
  if (!impl_->Lookup(s, key)) return def;
  if (sqlite3_column_int(s, 0) != static_cast<int>(RowType::Int)) return def;
  // The type column alone is not enough: `value` has no declared type, so SQLite keeps whatever
  // storage class was written. The next check covers width: a stored 2147483648 does not fit an
  // int and reads as def rather than being cut down.
  if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return def;
  const sqlite3_int64 value = sqlite3_column_int64(s, 1);
  if (value < INT_MIN || value > INT_MAX) return def;
  return static_cast<int>(value);
}

float PlainPrefs::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return def;
  sqlite3_stmt* s = impl_->get;
  const StatementUse use(s);
  if (!impl_->Lookup(s, key)) return def;
  if (sqlite3_column_int(s, 0) != static_cast<int>(RowType::Float)) return def;
  switch (sqlite3_column_type(s, 1)) {
    case SQLITE_FLOAT:
      // SetFloat widened the float to a double, which is exact, so narrowing it here gives back
      // the same number.
      return static_cast<float>(sqlite3_column_double(s, 1));
    case SQLITE_NULL:
      return std::nanf("");  // SQLite stores NaN as NULL
    default:
      return def;
  }
}

std::string PlainPrefs::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return std::string(def);
  sqlite3_stmt* s = impl_->get;
  const StatementUse use(s);
  if (!impl_->Lookup(s, key)) return std::string(def);
  // Read before the column is fetched, because the type is not defined after SQLite has converted
  // a value.
  const int type = sqlite3_column_type(s, 1);
  if (sqlite3_column_int(s, 0) != static_cast<int>(RowType::String) ||
      (type != SQLITE_TEXT && type != SQLITE_BLOB)) {
    return std::string(def);
  }
  // Fetch the pointer first and the length second. SQLite returns null for a zero-length blob,
  // which becomes an empty string. The bytes are copied into the result before the guard resets
  // the statement and invalidates the pointer.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(s, 1));
  const int size = sqlite3_column_bytes(s, 1);
  return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool PlainPrefs::HasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return false;
  const StatementUse use(impl_->has);
  // Ignores the type, so this can be true for a key that GetInt answers with its default.
  return impl_->Lookup(impl_->has, key);
}

void PlainPrefs::SetInt(std::string_view key, int value) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return;
  sqlite3_stmt* s = impl_->set;
  const StatementUse use(s);
  int rc = impl_->BindType(RowType::Int);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 3, value);
  impl_->Write(s, key, rc);
}

void PlainPrefs::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return;
  sqlite3_stmt* s = impl_->set;
  const StatementUse use(s);
  int rc = impl_->BindType(RowType::Float);
  if (rc == SQLITE_OK) rc = sqlite3_bind_double(s, 3, static_cast<double>(value));
  impl_->Write(s, key, rc);
}

void PlainPrefs::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return;
  sqlite3_stmt* s = impl_->set;
  const StatementUse use(s);
  int rc = impl_->BindType(RowType::String);
  // As with the key, a null pointer would store SQL NULL, and GetString would then read the row as
  // def instead of as an empty string.
  const char* data = value.data() != nullptr ? value.data() : "";
  if (rc == SQLITE_OK)
    rc = sqlite3_bind_text64(s, 3, data, value.size(), SQLITE_STATIC, SQLITE_UTF8);
  impl_->Write(s, key, rc);
}

void PlainPrefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return;
  const StatementUse use(impl_->remove);
  // There is no value to bind, hence SQLITE_OK. Deleting an absent key also ends in SQLITE_DONE
  // and logs nothing.
  impl_->Write(impl_->remove, key, SQLITE_OK);
}

void PlainPrefs::DeleteAll() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->db == nullptr) return;
  const StatementUse use(impl_->removeAll);
  // Steps the statement directly, because Write would try to bind a key and this statement has no
  // parameter.
  const int rc = sqlite3_step(impl_->removeAll);
  if (rc != SQLITE_DONE) impl_->Report("delete all", rc);
}

bool PlainPrefs::IsPersistent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->persistent;
}

}  // namespace gh
