#include "platform/core/Log.h"

#include <cstdio>
#include <deque>

#include "platform/core/Utf8.h"

namespace gh {
namespace {

// Keeps the most recent lines; older ones are dropped but numbering goes on.
constexpr std::size_t kKeptLines = 20000;

struct LogState {
  std::mutex mutex;
  std::deque<Log::Line> lines;
  std::size_t firstNumber = 0;  // number of lines.front()
  LogLevel level = LogLevel::Info;
  bool echo = true;
};

LogState& State() {
  // Built on first use, so logging already works during static initialisation.
  static LogState state;
  return state;
}

// C0 controls (line breaks and escape among them), DEL and the C1 controls: bytes that
// would let a logged name start a forged line or drive the terminal.
bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

}  // namespace

std::string Log::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Step step = utf8::DecodeAt(text, pos);
    if (step.valid && !IsControl(step.codePoint)) {
      out.append(text.substr(pos, step.length));
    } else {
      // Each byte of a control or of an ill-formed part as \xNN.
      for (std::size_t i = 0; i < step.length; ++i) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x",
                      static_cast<unsigned char>(text[pos + i]));
        out += escaped;
      }
    }
    pos += step.length;
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view raw) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (level < s.level) return;
  // One call, one line: whatever a message carries from outside is shown, never obeyed.
  const std::string text = Printable(raw);
  if (s.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level).data(), static_cast<int>(text.size()),
                 text.data());
  }
  s.lines.push_back({level, text});
  if (s.lines.size() > kKeptLines) {
    s.lines.pop_front();
    ++s.firstNumber;
  }
}

void Log::SetLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().level = level;
}

LogLevel Log::Level() {
  std::lock_guard lock(State().mutex);
  return State().level;
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

std::vector<Log::Line> Log::Since(std::size_t first) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<Line> out;
  const std::size_t start = first > s.firstNumber ? first - s.firstNumber : 0;
  for (std::size_t i = start; i < s.lines.size(); ++i) out.push_back(s.lines[i]);
  return out;
}

std::size_t Log::NextLineNumber() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.firstNumber + s.lines.size();
}

// Counts kept lines of this level or above; dropped and cleared ones are not included.
std::size_t Log::Count(LogLevel level, std::string_view needle) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (const Line& line : s.lines) {
    if (line.level >= level && line.text.find(needle) != std::string::npos) ++n;
  }
  return n;
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Moves the numbering past the cleared lines, so a number saved earlier does not match a
  // different line later.
  s.firstNumber += s.lines.size();
  s.lines.clear();
}

std::string_view Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Off:
      return "off";
  }
  return "?";
}

}  // namespace gh
