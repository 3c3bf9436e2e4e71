#include "journey.h"

#include <filesystem>

#include "engine/log.h"

namespace ambrel {

void Journey::SetUp() {
  auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  dataDir = (std::filesystem::temp_directory_path() /
             ("ambrel_journey_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name()))
                .string();
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  Log::Clear();
  Launch();
}

void Journey::TearDown() {
  game.reset();
  for (const auto& line : Log::Captured())
    if (line.level == LogLevel::Error) ADD_FAILURE() << "engine error: " << line.text;
  std::filesystem::remove_all(dataDir);
}

void Journey::Launch() {
  game.reset();
  HarnessOptions options;
  options.dataDir = dataDir;
  auto started = Harness::Start(options);
  ASSERT_TRUE(started.harness) << started.error;
  game = std::move(started.harness);
}

std::string Journey::TextAt(const std::string& path) const {
  for (const auto& text : game->Texts())
    if (text.path == path || text.path.ends_with("/" + path)) return text.text;
  return "";
}

void Journey::Tap(const std::string& path) {
  ASSERT_TRUE(game->Until(path, 5)) << "no tap reaches " << path;
  ASSERT_EQ(game->Tap(path), "");
}

}  // namespace ambrel
