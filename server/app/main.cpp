// gearhouse-server: the dedicated room server. Parses its options, runs until SIGINT or
// SIGTERM, then disconnects every client and exits.
#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "server/Server.h"
#include "server/ServerOptions.h"

namespace {

std::atomic<bool> gStop{false};

// Only stores to the atomic flag, since little else is allowed inside a signal handler; Run
// watches the flag and returns.
void OnSignal(int) {
  gStop = true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const gh::server::ParsedArgs parsed = gh::server::ParseServerArgs(args);
  if (parsed.help) {
    // fputs needs a terminated string; data() is one because the view covers a whole literal.
    std::fputs(gh::server::ServerUsage().data(), stdout);
    return 0;
  }
  // Bad arguments exit with 2, a failed start with 1.
  if (!parsed.options) {
    std::fprintf(stderr, "gearhouse-server: %s\n%s", parsed.error.c_str(),
                 gh::server::ServerUsage().data());
    return 2;
  }
  gh::Log::SetLevel(parsed.options->logLevel);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Without this, writing to a closed pipe, such as a log reader that has ended, would kill the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  gh::server::Server server;
  if (!server.Start(*parsed.options)) return 1;
  server.Run(gStop);
  server.Stop();
  return 0;
}
