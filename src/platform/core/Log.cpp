#include "platform/core/Log.h"

#include <cstdio>
#include <deque>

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
  static LogState state;
  return state;
}

// Length of the well-formed UTF-8 sequence at the start of `text` (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none; `code` gets its code point.
std::size_t Utf8Sequence(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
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
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = Utf8Sequence(text, code);
    if (length > 0 && !IsControl(code)) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    // Each byte of a control or of a malformed sequence as \xNN.
    const std::size_t bytes = length > 0 ? length : 1;
    for (std::size_t i = 0; i < bytes; ++i) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += escaped;
    }
    text.remove_prefix(bytes);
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
