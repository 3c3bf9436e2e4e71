// The level bot at the analyzer's pace: how many times faster than real play a batch runs on one core,
// and the bot's slowest move over ten runs of every shipped layout. played_s over the time taken is the
// factor by which a batch outruns real play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/level_analyzer.h"
#include "engine/log.h"
#include "state/record_json.h"

namespace ambrel {
namespace {

std::vector<LayoutData> ShippedLayouts() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(AMBREL_LAYOUTS_DIR))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<LayoutData> out;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    LayoutData layout;
    if (ReadRecord(text.str(), layout)) continue;
    layout.name = file.stem().string();
    out.push_back(std::move(layout));
  }
  return out;
}

// The shipped layout with the most cards: the analyzer's heaviest table.
const LayoutData* Largest(const std::vector<LayoutData>& layouts) {
  auto found = std::max_element(layouts.begin(), layouts.end(), [](const LayoutData& a, const LayoutData& b) {
    return a.cards.size() < b.cards.size();
  });
  return found == layouts.end() ? nullptr : &*found;
}

// A batch of 20 runs of the largest shipped table: the played time of its frames against the time it took.
void BM_AnalyzerBatch(benchmark::State& state) {
  Log::SetPrintLevel(LogLevel::Warning);
  auto layouts = ShippedLayouts();
  const LayoutData* layout = Largest(layouts);
  if (!layout) {
    state.SkipWithError("no layouts");
    return;
  }
  state.SetLabel(layout->name + ", " + std::to_string(layout->cards.size()) + " cards: against 100 runs a second");
  double played = 0, runs = 0;
  for (auto _ : state) {
    auto result = LevelAnalyzer(*layout, 1).Run(20, nullptr);
    played += result.playedSeconds;
    runs += result.analyzerWins + result.analyzerLosses;
  }
  state.counters["played_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
  state.counters["runs"] = benchmark::Counter(runs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyzerBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten runs of every shipped layout, challenges with their challenge; the slowest single move of the bot.
void BM_BotSlowestMove(benchmark::State& state) {
  Log::SetPrintLevel(LogLevel::Error);
  auto layouts = ShippedLayouts();
  double slowest = 0;
  for (auto _ : state)
    for (const auto& layout : layouts) {
      LevelAnalyzer analyzer(layout, 1);
      analyzer.challengeSequence = layout.challengeSequence;
      slowest = std::max(slowest, analyzer.Run(static_cast<int>(state.range(0)), nullptr).slowestMoveSeconds);
    }
  state.counters["layouts"] = static_cast<double>(layouts.size());
  state.counters["slowest_move_ms"] = slowest * 1000;
}
BENCHMARK(BM_BotSlowestMove)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ambrel
