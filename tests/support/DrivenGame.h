// A game process under the automation driver that a test talks to while it runs: command
// lines go to its standard input through one pipe, replies come back through another, so
// several games can take turns. Every wait is bounded; a game that hangs is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gh::test {

class DrivenGame {
 public:
  // Starts the game binary (GameBinary) with --drive and `args`; stderr goes to a file.
  // Without --data-dir in `args` the game gets a fresh folder of its own.
  explicit DrivenGame(const std::vector<std::string>& args);
  ~DrivenGame();
  DrivenGame(const DrivenGame&) = delete;
  DrivenGame& operator=(const DrivenGame&) = delete;

  bool Running() const { return pid_ > 0; }
  // Sends one command and waits for its reply line; {"ok":false,"error":...} on timeout.
  nlohmann::json Send(const nlohmann::json& command,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Sends quit and waits for the exit (killing the process after `timeout`); the exit code.
  int Quit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Ends the game at once with SIGKILL, as a crash or the OS would.
  void Kill();
  std::string Log() const;

 private:
  bool ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline);
  int Wait(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int in_ = -1;   // the game's standard input
  int out_ = -1;  // the game's standard output
  std::string buffer_;
  std::string logFile_;
  std::string ownDir_;  // the fresh data folder made for it, if the test named none
  int exitCode_ = -1;
};

}  // namespace gh::test
