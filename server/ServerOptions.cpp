/*
 * Turns the server's command line into a ServerOptions, or into an error or a help request.
 * ParseServerArgs walks the arguments as flag and value pairs, changing a local copy of the
 * defaults, while ParseNumber and ParseLevel check the values. The first problem ends the walk, so
 * options is filled only when the whole line was accepted.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace gh::server {
namespace {

// Reads into a long long first, so that the limits are tested before narrowing: 70000 for the port
// is refused instead of wrapping to 4464. The whole text must be a number, so "80a", "+80" and an
// empty value fail, and out keeps its old value on failure.
template <typename T>
bool ParseNumber(std::string_view text, T& out, T min, T max) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (v < static_cast<long long>(min) || v > static_cast<long long>(max)) return false;
  out = static_cast<T>(v);
  return true;
}

std::optional<LogLevel> ParseLevel(std::string_view text) {
  if (text == "debug") return LogLevel::Debug;
  if (text == "info") return LogLevel::Info;
  if (text == "warning") return LogLevel::Warning;
  if (text == "error") return LogLevel::Error;
  if (text == "off") return LogLevel::Off;
  return std::nullopt;
}

}  // namespace

std::string_view ServerUsage() {
  return "usage: gearhouse-server [--port N] [--bind ADDRESS] [--max-rooms N]\n"
         "                        [--log-level debug|info|warning|error|off]\n"
         "                        [--max-clients N] [--hosts N] [--tick-rate HZ]\n"
         "                        [--game-version V] [--peer-timeout-ms N]\n"
         "                        [--max-rooms-per-client N]\n";
}

ParsedArgs ParseServerArgs(std::span<const std::string_view> args) {
  ServerOptions o;
  ParsedArgs result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      result.help = true;
      return result;
    }
    // Each flag except help needs a value, and this test comes before the name is looked at: an
    // unknown flag at the end is reported as missing its value.
    if (i + 1 >= args.size()) {
      result.error = std::string("missing value for ") + std::string(flag);
      return result;
    }
    const std::string_view value = args[++i];
    bool ok = true;
    if (flag == "--port") {
      ok = ParseNumber<std::uint16_t>(value, o.port, 0, 65535);
    } else if (flag == "--bind") {
      o.bind = std::string(value);
      ok = !value.empty();
    } else if (flag == "--max-rooms") {
      ok = ParseNumber<std::size_t>(value, o.maxRooms, 1, 100000);
    } else if (flag == "--max-rooms-per-client") {
      ok = ParseNumber<std::size_t>(value, o.maxRoomsPerClient, 1, 100000);
    } else if (flag == "--max-clients") {
      ok = ParseNumber<std::size_t>(value, o.maxClients, 1, 40000);
    } else if (flag == "--hosts") {
      // 0 is refused here, so the automatic number of hosts is had only by leaving the flag out.
      ok = ParseNumber<std::size_t>(value, o.hosts, 1, 64);
    } else if (flag == "--tick-rate") {
      ok = ParseNumber<std::uint16_t>(value, o.tickRateHz, 1, 120);
    } else if (flag == "--peer-timeout-ms") {
      ok = ParseNumber<std::uint32_t>(value, o.peerTimeoutMs, 100, 600000);
    } else if (flag == "--game-version") {
      o.requiredGameVersion = std::string(value);
    } else if (flag == "--log-level") {
      const auto level = ParseLevel(value);
      ok = level.has_value();
      if (ok) o.logLevel = *level;
    } else {
      result.error = std::string("unknown option ") + std::string(flag);
      return result;
    }
    if (!ok) {
      result.error = std::string("bad value for ") + std::string(flag) + ": " + std::string(value);
      return result;
    }
  }
  result.options = o;
  return result;
}

}  // namespace gh::server
