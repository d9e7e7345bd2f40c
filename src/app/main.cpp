// Entry point of the game executable.
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  gh::AppOptions options;
  // Parse yields a message only on failure, which ends the run with status 2 before an App exists.
  if (const auto error = gh::AppOptions::Parse(argc, argv, options)) {
    std::cerr << "gearhouse: " << *error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << gh::AppOptions::Usage();
    return 0;
  }
  gh::App app(std::move(options));
  return app.Run();
}
