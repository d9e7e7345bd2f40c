// The engine log: levelled diagnostic lines to standard error, kept in memory for tests
// and for the automation driver's `log` command. Lines are diagnostics, not a format.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  // Variadic helpers stream every argument in order: Log::Info("loaded ", n, " cars").
  template <typename... Args>
  static void Debug(const Args&... args) {
    Write(LogLevel::Debug, Concat(args...));
  }
  template <typename... Args>
  static void Info(const Args&... args) {
    Write(LogLevel::Info, Concat(args...));
  }
  template <typename... Args>
  static void Warning(const Args&... args) {
    Write(LogLevel::Warning, Concat(args...));
  }
  template <typename... Args>
  static void Error(const Args&... args) {
    Write(LogLevel::Error, Concat(args...));
  }

  // Writes one line. Control characters (line breaks, escape, C1) and bytes that are not
  // UTF-8 are written as \xNN, so text from outside cannot forge lines or drive a terminal.
  static void Write(LogLevel level, std::string_view text);
  // `text` as Write shows it.
  static std::string Printable(std::string_view text);

  // Lines below this level are dropped entirely (not printed, not kept).
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // Whether lines also go to standard error (tests and the driver may turn it off).
  static void SetEcho(bool echo);

  // Every kept line has a number; `Since(n)` returns the lines numbered n and later.
  static std::vector<Line> Since(std::size_t first);
  static std::size_t NextLineNumber();
  // Count of kept lines at or above `level` containing `needle` (tests).
  static std::size_t Count(LogLevel level, std::string_view needle = {});
  static void Clear();

  static std::string_view LevelName(LogLevel level);

 private:
  template <typename... Args>
  static std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
  }
};

}  // namespace gh
