// DurableFile: the file-system steps the secure store relies on: bounded reads, writes that
// are synced before they count, folder syncs, and keeping a bad file aside under a new name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gh::durable {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::vector<unsigned char> bytes;  // the content when status is Ok
  std::string error;                 // what failed otherwise
};

// Reads a whole regular file of at most `maxBytes` bytes.
ReadResult ReadAll(const std::filesystem::path& path, std::size_t maxBytes);

// Creates or truncates `path` with permission bits `mode` (exactly, whatever the umask),
// writes `bytes` and syncs them to the device. On failure the partial file is removed and
// `error` says why.
bool WriteSynced(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                 unsigned mode, std::string& error);

// Syncs a folder so that renames and new entries in it survive a power cut.
bool SyncFolder(const std::filesystem::path& folder);

// Renames `path` to `<path><suffix>-<n>` with the first free n from 1 (the last slot is
// reused once all are taken, so a loop of bad files cannot fill the disk). Returns the
// new name, or nothing when the rename failed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                               std::string_view suffix);

// `path` with `suffix` appended to its file name.
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);

}  // namespace gh::durable
