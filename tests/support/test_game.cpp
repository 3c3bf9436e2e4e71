/*
 * Drives a headless engine for tests, one fixed step at a time. Step moves the wall clock and the
 * game by the same amount, and Wait and Until advance only through it. Errors left in the log fail
 * the test on destruction, so a test that expects some must collect them with TakeErrors.
 */
#include "support/test_game.h"

#include "engine/log.h"

namespace ambrel {

TestGame::TestGame(std::string contentRoot) {
  Log::Clear();
  Log::SetPrintLevel(LogLevel::Warning);
  EngineOptions options;
  options.contentRoot = contentRoot.empty() ? FixturesRoot() : std::move(contentRoot);
  options.headless = true;
  options.clock = &wallClock;
  game = std::make_unique<Engine>(options);
  testScene = &game->scenes().Create("test");
}

TestGame::~TestGame() {
  // Ends the engine first, so errors logged while it shuts down are caught too.
  game.reset();
  for (const auto& line : Log::Captured())
    if (line.level == LogLevel::Error) ADD_FAILURE() << "engine error: " << line.text;
  Log::Clear();
}

void TestGame::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    wallClock.Advance(Engine::kFixedStep);
    game->Frame(Engine::kFixedStep);
  }
}

void TestGame::Wait(float seconds) {
  double until = game->Time() + seconds;
  while (game->Time() < until) Step();
}

bool TestGame::Until(const std::function<bool()>& condition, float maxSeconds) {
  // The cast rounds down, so one more frame covers the remainder.
  auto frames = static_cast<int>(maxSeconds / Engine::kFixedStep) + 1;
  for (int i = 0; i < frames; ++i) {
    if (condition()) return true;
    Step();
  }
  // Looks once more, as the last step may have met the condition.
  return condition();
}

std::vector<std::string> TestGame::TakeErrors() {
  std::vector<std::string> errors;
  std::vector<LogLine> keep;
  for (const auto& line : Log::Captured()) {
    if (line.level == LogLevel::Error) {
      errors.push_back(line.text);
    } else {
      keep.push_back(line);
    }
  }
  // The log is emptied whole, so the other lines are written back in their order.
  Log::Clear();
  Log::SetPrinting(false);  // already printed once
  for (const auto& line : keep) Log::Write(line.level, line.text);
  Log::SetPrinting(true);
  return errors;
}

std::string TestGame::FixturesRoot() { return AMBREL_TESTS_DIR "/engine/fixtures"; }

}  // namespace ambrel
