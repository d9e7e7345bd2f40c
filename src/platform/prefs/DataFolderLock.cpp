#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gh {

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder) {
  Result result;
  const std::filesystem::path file = folder / kFileName;
  // Close-on-exec: a program the game starts (a browser for a web address) must not keep
  // the folder locked after the game ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return result;
  }
  // flock, not fcntl locks: those are per process and dropped by any close of the file.
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int cause = errno;
    ::close(fd);
    result.heldByOther = cause == EWOULDBLOCK;
    result.error = result.heldByOther
                       ? "the data folder " + folder.string() +
                             " is in use by another game; give each game a "
                             "folder of its own with --data-dir"
                       : "cannot lock " + file.string() + ": " + std::strerror(cause);
    return result;
  }
  result.lock = DataFolderLock(fd);
  return result;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace gh
