/*
 * Runs a game as a child process and exchanges JSON lines with it over two pipes. The constructor
 * forks and keeps one end of each pipe; Send writes a line, then takes one reply through ReadLine.
 * Quit and Kill end the child and reap it, after which pid_ is -1 and Send refuses to write.
 */
#include "support/DrivenGame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/DriverProcess.h"

namespace gh::test {

DrivenGame::DrivenGame(const std::vector<std::string>& args) {
  // The setting covers the whole test process. A write to a dead game then returns an error, which
  // Send reports.
  std::signal(SIGPIPE, SIG_IGN);  // a game that died must not take the test with it
  int toGame[2], fromGame[2];
  // On a failure here pid_ stays -1, so Running() is false.
  if (::pipe(toGame) != 0) return;
  if (::pipe(fromGame) != 0) {
    ::close(toGame[0]);
    ::close(toGame[1]);
    return;
  }
  static int counter = 0;
  // The process id and the counter keep names apart between test processes and between games of
  // one process.
  logFile_ = (std::filesystem::temp_directory_path() /
              ("gh-mp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".log"))
                 .string();
  std::vector<std::string> argv = {GameBinary(), "--drive"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A folder of its own unless the test names one: two games never share a folder.
  if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
    ownDir_ = FreshDataDir("game-" + std::to_string(counter));
    argv.insert(argv.end(), {"--data-dir", ownDir_});
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toGame[0], STDIN_FILENO);
    ::dup2(fromGame[1], STDOUT_FILENO);
    const int err = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    // The child must drop its copy of toGame[1] above all: holding it, the game would never see
    // its own input end.
    for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) ::close(fd);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    // execv needs the closing null and returns only on failure; _exit then ends the child with
    // 127, without running the test's exit handlers.
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(toGame[0]);
  ::close(fromGame[1]);
  in_ = toGame[1];
  out_ = fromGame[0];
  // No child was made, so the two ends still open are closed and marked -1, which keeps the
  // destructor from closing them again.
  if (pid_ < 0) {
    ::close(in_);
    ::close(out_);
    in_ = out_ = -1;
  }
}

DrivenGame::~DrivenGame() {
  if (pid_ > 0) Quit(std::chrono::seconds(5));
  if (out_ >= 0) ::close(out_);
  std::filesystem::remove(logFile_);
  if (!ownDir_.empty()) std::filesystem::remove_all(ownDir_);
}

// Hands out one line without its newline; bytes read beyond it wait in buffer_ for the next call.
bool DrivenGame::ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    // Worked out anew each round, so partial reads and interrupted polls don't stretch the
    // deadline. Less than 1 ms left rounds down to 0 and counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;  // the game ended
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

nlohmann::json DrivenGame::Send(const nlohmann::json& command, std::chrono::milliseconds timeout) {
  if (pid_ <= 0 || in_ < 0) return {{"ok", false}, {"error", "the game is not running"}};
  const std::string text = command.dump() + "\n";
  if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return {{"ok", false}, {"error", "cannot write to the game"}};
  }
  std::string line;
  if (!ReadLine(line, std::chrono::steady_clock::now() + timeout)) {
    return {{"ok", false}, {"error", "no reply to " + command.dump()}};
  }
  // With exceptions off, a line that isn't JSON comes back as a discarded value instead of
  // throwing.
  return nlohmann::json::parse(line, nullptr, false);
}

// Polls for the exit every 5 ms and kills the game at the deadline. Both ways reap the child; -1
// stands for a death by signal.
int DrivenGame::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

// exitCode_ stays -1, so a later Quit returns that at once.
void DrivenGame::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

// Once the game has ended, further calls return the stored code.
int DrivenGame::Quit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return exitCode_;
  const std::string quit = "{\"cmd\":\"quit\"}\n";
  if (in_ >= 0) {
    // A failed write is ignored, since the game may already be gone and Wait collects its exit
    // code either way.
    [[maybe_unused]] const ssize_t n = ::write(in_, quit.data(), quit.size());
    ::close(in_);
    in_ = -1;
  }
  exitCode_ = Wait(timeout);
  return exitCode_;
}

std::string DrivenGame::Log() const {
  std::ifstream in(logFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace gh::test
