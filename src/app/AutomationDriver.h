// The automation driver: JSON command lines on standard input, exactly one JSON reply
// line each on standard output. End-to-end tests, QA scripts and bots play through it.
#pragma once

#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace gh {

class Engine;
struct AppOptions;

// Thrown by a command handler: becomes {"ok":false,"error":what()}.
class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AutomationDriver {
 public:
  // Returns the reply's fields besides "ok".
  using Handler = std::function<nlohmann::json(const nlohmann::json& command)>;

  AutomationDriver(Engine& engine, const AppOptions& options);

  void Register(std::string name, Handler handler);
  // One command line in, one reply out. Never throws.
  nlohmann::json Execute(const std::string& line);
  // Reads lines until end of input or "quit"; returns the process exit code.
  int Run(std::istream& in, std::ostream& out);

  Engine& GetEngine() const { return engine_; }
  const AppOptions& Options() const { return options_; }
  void RequestQuit() { quit_ = true; }

  // Field access for handlers; each throws an error naming the field when it is missing,
  // of another type or outside [lo, hi] (see CommandFields).
  static std::string String(const nlohmann::json& c, const char* field);
  static double Number(const nlohmann::json& c, const char* field,
                       double lo = -std::numeric_limits<double>::max(),
                       double hi = std::numeric_limits<double>::max());
  static int Int(const nlohmann::json& c, const char* field,
                 int lo = std::numeric_limits<int>::min(),
                 int hi = std::numeric_limits<int>::max());
  static bool Bool(const nlohmann::json& c, const char* field);

 private:
  void RegisterCoreCommands();

  Engine& engine_;
  const AppOptions& options_;
  std::map<std::string, Handler, std::less<>> handlers_;
  bool quit_ = false;
};

}  // namespace gh
