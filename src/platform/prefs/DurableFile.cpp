/*
 * Wraps the POSIX calls for reading, writing and renaming files so that each step reports its
 * failure and data reaches the device before success is returned. ReadAll and WriteSynced hold
 * their descriptor in a FileDescriptor, which closes it on every return path. WriteSynced covers
 * only the file's content; a new name, or a rename by KeepAside, needs a SyncFolder call on the
 * parent folder to be durable.
 */
#include "platform/prefs/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace gh::durable {
namespace {

constexpr int kMaxAsideSlots = 16;

// Reads errno, so call it before anything else that may overwrite it.
std::string ErrnoText(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Closes a descriptor when the scope ends, unless released.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and reports whether the close succeeded (it can report a late write error).
  bool Close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close the same number again after another
    // thread has reused it.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

ReadResult ReadAll(const std::filesystem::path& path, std::size_t maxBytes) {
  ReadResult result;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    result.error = ErrnoText("open");
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // The status keeps its default, Failed.
    result.error = "not a regular file";
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    result.status = ReadStatus::TooLarge;
    result.error = "file of " + std::to_string(info.st_size) + " bytes is too large";
    return result;
  }
  // Read until end of file, whatever the size said, but never past the limit.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      // The buffer may hold one byte more than the limit, so a full one proves the file is too
      // long. With a limit of 1000, a 600-byte file starts at 601 and grows to 1001 at most.
      if (bytes.size() > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = "file grew past the size limit";
        return result;
      }
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = ErrnoText("read");
      return result;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  result.status = ReadStatus::Ok;
  result.bytes = std::move(bytes);
  return result;
}

bool WriteSynced(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                 unsigned mode, std::string& error) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (fd.Get() < 0) {
    error = ErrnoText("create");
    return false;
  }
  // The mode given to open counts only for a new file, so this also corrects one that already
  // existed.
  bool ok = ::fchmod(fd.Get(), static_cast<mode_t>(mode)) == 0;
  if (!ok) error = ErrnoText("chmod");
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = ErrnoText("write");
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd.Get()) != 0) {
    error = ErrnoText("fsync");
    ok = false;
  }
  // Close comes first in the test so it runs even after a failure, and ok then keeps the earlier
  // error text.
  if (!fd.Close() && ok) {
    error = ErrnoText("close");
    ok = false;
  }
  // O_TRUNC has already dropped any former content, so a failure leaves neither the old nor the
  // new file at this path.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.Get() >= 0 && ::fsync(fd.Get()) == 0;
}

std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                               std::string_view suffix) {
  std::filesystem::path target;
  for (int n = 1; n <= kMaxAsideSlots; ++n) {
    target = WithSuffix(path, std::string(suffix) + "-" + std::to_string(n));
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken. With -1 and
    // -2 in use the loop stops at -3; with all 16 in use, target stays at -16 and rename replaces
    // that file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, ec))) break;
  }
  if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
  return target;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  // Appends without a separator, unlike the / operator.
  out += std::string(suffix);
  return out;
}

}  // namespace gh::durable
