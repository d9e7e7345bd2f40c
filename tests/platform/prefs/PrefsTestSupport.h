// Helpers for the store tests: a fresh temporary folder per test, whole-file byte access,
// and a watch over the log lines a test produces.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace gh::test {

using Bytes = std::vector<unsigned char>;

// A folder of its own, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gh-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Counts the log lines written since it was made; keeps the test output quiet meanwhile.
class LogWatch {
 public:
  LogWatch() : first_(Log::NextLineNumber()) { Log::SetEcho(false); }
  ~LogWatch() { Log::SetEcho(true); }
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

  // Lines at `level` or above containing `needle`.
  std::size_t Count(LogLevel level, std::string_view needle = {}) const {
    std::size_t n = 0;
    for (const Log::Line& line : Log::Since(first_)) {
      if (line.level >= level && line.text.find(needle) != std::string::npos) ++n;
    }
    return n;
  }
  std::string All() const {
    std::string text;
    for (const Log::Line& line : Log::Since(first_)) text += line.text + "\n";
    return text;
  }

 private:
  std::size_t first_;
};

}  // namespace gh::test
