// DataFolderLock: one game per data folder. An advisory lock on a file in the folder, held
// for the life of the process; the OS drops it when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace gh {

class DataFolderLock {
 public:
  // The lock file inside the folder; it is never removed (removing it would let a third
  // process lock a new file while the first still holds the old one).
  static constexpr const char* kFileName = "gearhouse.lock";

  struct Result;  // below: it holds a DataFolderLock

  // Takes the folder's lock without waiting.
  static Result Acquire(const std::filesystem::path& folder);

  DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

struct DataFolderLock::Result {
  std::optional<DataFolderLock> lock;  // set when this process holds the folder
  bool heldByOther = false;            // another process holds it
  std::string error;                   // what went wrong when `lock` is empty
};

}  // namespace gh
