// ambrel-analyze: the bot plays one layout many times without a window and prints the summary of the
// batch. It exits with 1 when the layout cannot be read or the level never comes to an end.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "devtools/level_analyzer.h"
#include "engine/log.h"
#include "state/record_json.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays a layout many times with the level bot and prints the summary."};
  std::string path;
  int runs = 100;
  std::uint64_t seed = 1;
  app.add_option("layout", path, "the layout file (JSON)")->required();
  app.add_option("--runs", runs, "runs in the batch (at least one is played)");
  app.add_option("--seed", seed, "the seed of the first deal");
  CLI11_PARSE(app, argc, argv);

  std::ifstream in(path);
  if (!in) {
    std::cerr << "ambrel-analyze: cannot read " << path << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  ambrel::LayoutData layout;
  if (auto error = ambrel::ReadRecord(text.str(), layout)) {
    std::cerr << "ambrel-analyze: " << path << ": " << error->Describe() << "\n";
    return 1;
  }
  layout.name = path;
  ambrel::Log::SetPrintLevel(ambrel::LogLevel::Warning);
  std::string error;
  auto result = ambrel::LevelAnalyzer(layout, seed).Run(runs, &error);
  for (const auto& line : result.Summary()) std::cout << line << "\n";
  std::cout << "Restarts - " << result.restarts << "\n";
  std::cout << "Slowest move ms - " << result.slowestMoveSeconds * 1000 << "\n";
  if (!error.empty()) {
    std::cerr << "ambrel-analyze: " << error << "\n";
    return 1;
  }
  return 0;
}
