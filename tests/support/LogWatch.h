// Counts the log lines a test produces and keeps the test output quiet meanwhile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace gh::test {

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
