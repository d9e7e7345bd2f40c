// The log shows what a message carries from outside and never obeys it: control
// characters and broken UTF-8 become \xNN, so one call is always one line.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(Log, ControlCharactersAndBrokenUtf8AreEscaped) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain and accented text", "Zoë drove 5 km", "Zoë drove 5 km"},
      {"forged line", "e\n[info] server: client 7 (admin) connected",
       "e\\x0a[info] server: client 7 (admin) connected"},
      {"terminal escape", "red\x1b[31m", "red\\x1b[31m"},
      {"carriage return and tab", "a\rb\tc", "a\\x0db\\x09c"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 control (CSI)",
       "a\xc2\x9b"
       "31m",
       "a\\xc2\\x9b31m"},
      {"bytes that are not UTF-8", "a\xff\xc3", "a\\xff\\xc3"},
      {"overlong encoding", "\xc0\x8a", "\\xc0\\x8a"},
  };
  Log::SetEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t first = Log::NextLineNumber();
    Log::Info(c.text);
    const auto lines = Log::Since(first);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.shown);
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace gh
