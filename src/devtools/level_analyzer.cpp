/*
 * Plays one layout over and over with the bot on a headless engine and tallies how the runs end.
 * For each run a fresh level is built, then one fixed frame alternates with at most one bot move
 * until the run is won, lost or stuck. Only won and lost runs are counted and advance the batch; a
 * stuck one is thrown away and played again. The bot is handed the analyzer's own table of search
 * times, which outlives each level and can afterwards be turned into the timing file.
 */
#include "devtools/level_analyzer.h"

#include <fmt/format.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

#include "devtools/level_bot.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "level_end/level_end.h"
#include "state/names.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

namespace {

// The screen around an analysed level: every lesson done, no coins scattered, nothing shown.
class AnalyzerHost : public LevelHost {
 public:
  explicit AnalyzerHost(std::uint64_t seed) : rng(MakeRandom(seed)) {}
  Random& random() override { return *rng; }
  int BuyIn() override { return 0; }
  int LevelsCompleted() override { return 100; }
  int CoinsToScatter(int, int) override { return 0; }
  bool IsTutorialCompleted(ETutorial) override { return true; }
  bool RunTutorialStep(TutorialBase::EStep) override { return false; }
  bool IsTutorialActive() override { return false; }
  TutorialBase::EStep CurrentTutorialStep() override { return TutorialBase::EStep::None; }
  void CoinsUp(int, glm::vec3, bool) override {}
  void FlyCoins(int, glm::vec3) override {}
  void PlaySound(std::string_view) override {}
  int ShufflesHeld() override { return 0; }
  void SpendShuffle() override {}
  void StartFinalBonuses() override {}
  void LevelStarted(LevelSummaryData&) override {}
  std::string DeckRestoringTrophy() override { return {}; }
  int TrophyDeckRestoreCards(const std::string&) override { return 0; }
  std::string ActiveTrophy() override { return {}; }
  void SpendBooster(EBooster) override {}

 private:
  std::unique_ptr<Random> rng;
};

// Entries stand in the order in which their card numbers first came up, not sorted: runs leaving
// 3, 5 and 3 cards give 3 twice, then 5 once.
void Count(std::vector<OptionalData>& histogram, int cards) {
  for (auto& entry : histogram)
    if (entry.result == cards) {
      ++entry.occurrenceNb;
      return;
    }
  histogram.push_back({cards, 1});
}

// The float's general form, as the summary writes averages; not-a-number over no runs.
std::string Average(int total, int runs) {
  float value = static_cast<float>(total) / static_cast<float>(runs);
  // Only not-a-number differs from itself. CountRun raises a total only along with its run count,
  // so no runs means 0 / 0 here.
  if (value != value) return "NaN";
  return fmt::format("{:.7g}", value);
}

}  // namespace

std::string LevelResultName(ELevelResult result) {
  // Indexed by the enum's number, so the names must keep the order of its values.
  static const char* kNames[] = {"Open", "Won", "Blocked"};
  return kNames[static_cast<int>(result)];
}

std::string TimingFileName(int hour, int minute, int second, int millisecond) {
  // The numbers are joined without padding: 9:05:07 and 42 ms give analyze_path_95742.log.
  return fmt::format("analyze_path_{}{}{}{}.log", hour, minute, second, millisecond);
}

std::string TimingFilePath(const std::string& folder) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Taken from the same instant as the local time, since time_t carries no milliseconds.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::string name = TimingFileName(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
  return folder.empty() ? name : folder + "/" + name;
}

bool WriteTimingFile(const std::string& path, const LevelBot::SearchTimes& times) {
  std::string text;
  for (const auto& line : TimingLines(times)) text += line + "\n";
  // The result of WriteAtomic tests true on failure, hence the negation.
  return !Files::WriteAtomic(path, text);
}

std::vector<std::string> TimingLines(const LevelBot::SearchTimes& times) {
  std::vector<std::string> lines;
  auto add = [&lines](const LevelBot::SearchTimes::Table& table, const char* kind) {
    for (const auto& [count, seconds] : table) {
      double sum = 0;
      for (double s : seconds) sum += s;
      // Rounded to hundredths, halves to the even one in the default rounding mode: 0.125 s
      // becomes 0.12.
      double average = std::nearbyint(sum / static_cast<double>(seconds.size()) * 100) / 100;
      lines.push_back(fmt::format("{} | seq: {} | avg time: {}", kind, count, average));
    }
  };
  add(times.normal, "Normal");
  add(times.challenges, "Challenges");
  return lines;
}

// Reads the live table, deck and challenge, so it has to run before the level is destroyed.
void AnalyzerResult::CountRun(const SolitaireController& level, bool tableWon) {
  bool challengeRun = level.IsChallengeLevel() && level.challenge;
  int onTable = level.base.tableCards.Count(), inStock = level.table.deck.Count();
  bool challengeDone = challengeRun && level.challenge->IsCompleted();
  if (challengeRun) ++(onTable == 0 ? analyzerTableCleared : analyzerTableNotCleared);
  // A cleared table with the challenge unfinished is a loss.
  bool won = tableWon && (!challengeRun || challengeDone);
  if (!won && challengeDone) ++analyzerLossesWithChallengeDone;
  if (won) {
    ++analyzerWins;
    analyzerTotalCardsLeftInStock += inStock;
    Count(analyzerCardsLeftInStock, inStock);
  } else {
    ++analyzerLosses;
    // A challenge run lost with the challenge unfinished stays out of this total, though its cards
    // still enter the histogram below.
    if (!challengeRun || challengeDone) analyzerTotalCardsLeftOnTable += onTable;
    // A loss can have an empty table when only the challenge was missed. With 4 cards in stock,
    // such a run adds a 4 to the stock histogram and leaves both totals as they were.
    if (onTable > 0)
      Count(analyzerCardsLeftOnTable, onTable);
    else
      Count(analyzerCardsLeftInStock, inStock);
  }
  analyzerStreakCount += level.table.superStreaksCount;
}

std::vector<std::string> AnalyzerResult::Summary() const {
  std::vector<std::string> lines = {
      fmt::format("Total Wins - {}", analyzerWins),
      fmt::format("Total Losses - {}", analyzerLosses),
      fmt::format("Streaks total - {}", analyzerStreakCount),
      fmt::format("Cards on table:{}", analyzerTotalCardsLeftOnTable),
      fmt::format("Cards in stock:{}", analyzerTotalCardsLeftInStock),
      "Avg cards left on table - " + Average(analyzerTotalCardsLeftOnTable, analyzerLosses),
      "Avg cards left in stock - " + Average(analyzerTotalCardsLeftInStock, analyzerWins),
      "DETAILS - Avg cards left on table when level lost"};
  for (const auto& e : analyzerCardsLeftOnTable)
    lines.push_back(fmt::format("cards: {} - levels count: {}", e.result, e.occurrenceNb));
  lines.emplace_back("DETAILS - Avg cards left in stock when level won");
  for (const auto& e : analyzerCardsLeftInStock)
    lines.push_back(fmt::format("cards: {} - levels count: {}", e.result, e.occurrenceNb));
  return lines;
}

std::string AnalyzerResult::EditorSummaryLine(const std::string& layoutName,
                                              const std::vector<EBooster>& boosters) const {
  return LevelEnd::EditorSummaryLine(layoutName, boosters, analyzerWins, analyzerLosses);
}

AnalyzerResult LevelAnalyzer::Run(int analyzeRepeats, std::string* error) {
  AnalyzerResult out;
  int batch = std::max(analyzeRepeats, 1);
  // Only the loop below advances this clock, so the watchdog does not depend on the speed of the
  // machine. Declared before the engine, which holds a pointer to it, it is also destroyed after
  // it.
  ManualClock clock(0);
  EngineOptions options;
  options.headless = true;
  options.contentRoot = contentRoot;
  options.clock = &clock;
  Engine engine(options);
  engine.scenes().Create(SceneName::Level);
  // One host, and so one random generator, serves the whole batch: each run draws on from where
  // the last one stopped instead of repeating its deal.
  AnalyzerHost host(seed);
  int restartsInARow = 0;
  using Steady = std::chrono::steady_clock;

  // The step advances only with a counted run, so restarts do not shorten the batch.
  for (int step = 0; step < batch;) {
    Object& root = CreateObject(SceneName::Level);
    auto& level = root.Add<SolitaireController>();
    bool challengeRun = !challengeSequence.empty();
    layout.challengeSequence = challengeSequence;
    level.Setup(host, layout, "paris", challengeRun);
    LevelBot bot(level);
    bot.logEnabled = false;
    // Power-ups are not in play, so a blocked run is given up and counts as a loss.
    bot.autoplayUseNoMoreMoves = true;
    bot.times = &times;
    // The clock gains a tenth of each frame's time, so 30 seconds on it are 300 seconds of played
    // frames.
    double deadline = clock.UnixNow() + kMaxAnalyzeTime;
    enum class End { None, Won, Lost, Stuck } end = End::None;
    while (end == End::None) {
      engine.Frame(Engine::kFixedStep);
      out.playedSeconds += Engine::kFixedStep;
      clock.Advance(Engine::kFixedStep / kClockSlowdown);
      // A win is looked for before the bot moves: once the final bonuses have started, the run is
      // decided.
      if (level.judge.finalBonusesStarted > 0) {
        end = End::Won;
      } else if (level.State() == ELevelState::Ready || level.State() == ELevelState::NoMoreMoves) {
        // Real time, unlike the manual clock, and around the bot's move alone, without the frame.
        auto began = Steady::now();
        bool blocked = bot.AutoplayStep() == LevelBot::EMove::NoMoreMoves;
        out.slowestMoveSeconds =
            std::max(out.slowestMoveSeconds, std::chrono::duration<double>(Steady::now() - began).count());
        if (blocked) end = End::Lost;
      }
      // The watchdog judges only a run that is still open; one found blocked in this same pass
      // stays a loss.
      if (end == End::None && bot.depthLooped) {
        end = End::Stuck;
        Log::Warning("Analyzer RESET!!!! Infinity loop in CalculateCardsCoveredDepth()");
      } else if (end == End::None && clock.UnixNow() >= deadline) {
        end = End::Stuck;
        Log::Warning("Analyzer RESET!!!! Level Result: " + LevelResultName(level.judge.CheckLevelResult()));
      }
    }
    if (end == End::Stuck) {
      ++out.restarts;
      if (++restartsInARow >= kMaxRestartsInARow) {
        if (error) *error = fmt::format("{} restarts in a row: the level never ends", restartsInARow);
        Destroy(root);
        // Destruction waits for the end of a frame, so one more is played while the host and the
        // bot still exist.
        engine.Frame(Engine::kFixedStep);
        return out;
      }
    } else {
      // Any finished run breaks the row, so scattered restarts never end the batch.
      restartsInARow = 0;
      out.CountRun(level, end == End::Won);
      ++step;
    }
    Destroy(root);
    engine.Frame(Engine::kFixedStep);
  }
  return out;
}

}  // namespace ambrel
