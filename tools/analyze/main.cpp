// ambrel-analyze: the bot plays one layout many times without a window, prints the summary of the
// batch and writes the file of its search times. It exits with 1 when the layout cannot be read or the
// level never comes to an end.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

#include "devtools/level_analyzer.h"
#include "engine/files.h"
#include "engine/log.h"
#include "state/record_json.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays a layout many times with the level bot and prints the summary."};
  std::string path, challenge, timingFolder;
  int runs = 100;
  std::uint64_t seed = 1;
  bool plain = false;
  app.add_option("layout", path, "the layout file (JSON)")->required();
  app.add_option("--runs", runs, "runs in the batch (at least one is played)");
  app.add_option("--seed", seed, "the seed of the first deal");
  app.add_option("--challenge", challenge, "the challenge sequence to play (by default the layout's own)");
  app.add_flag("--plain", plain, "play a challenge layout as a plain level");
  app.add_option("--timing-dir", timingFolder, "where the file of search times goes (by default here)");
  CLI11_PARSE(app, argc, argv);

  auto text = ambrel::Files::ReadText(path);
  if (!text.ok()) {
    std::cerr << "ambrel-analyze: cannot read " << path << ": " << text.error.message << "\n";
    return 1;
  }
  ambrel::LayoutData layout;
  if (auto error = ambrel::ReadRecord(*text.value, layout)) {
    std::cerr << "ambrel-analyze: " << path << ": " << error->Describe() << "\n";
    return 1;
  }
  layout.name = path;
  ambrel::Log::SetPrintLevel(ambrel::LogLevel::Warning);
  ambrel::LevelAnalyzer analyzer(layout, seed);
  analyzer.challengeSequence = plain ? "" : challenge.empty() ? layout.challengeSequence : challenge;
  std::string error;
  auto result = analyzer.Run(runs, &error);
  for (const auto& line : result.Summary()) std::cout << line << "\n";
  if (!analyzer.challengeSequence.empty()) {
    std::cout << "Challenge - " << analyzer.challengeSequence << "\n";
    std::cout << "Losses with challenge done - " << result.analyzerLossesWithChallengeDone << "\n";
    std::cout << "Table cleared - " << result.analyzerTableCleared << "\n";
    std::cout << "Table not cleared - " << result.analyzerTableNotCleared << "\n";
  }
  std::cout << "Restarts - " << result.restarts << "\n";
  std::cout << "Slowest move ms - " << result.slowestMoveSeconds * 1000 << "\n";
  // The line a batch started for a layout file ends with, named after the file as the game names layouts.
  std::cout << result.EditorSummaryLine(std::filesystem::path(path).stem().string()) << "\n";
  std::string timing = ambrel::TimingFilePath(timingFolder);
  if (!ambrel::WriteTimingFile(timing, analyzer.times)) std::cerr << "ambrel-analyze: cannot write " << timing << "\n";
  if (!error.empty()) {
    std::cerr << "ambrel-analyze: " << error << "\n";
    return 1;
  }
  return 0;
}
