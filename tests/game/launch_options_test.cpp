/*
 * Checks how command-line arguments become launch options, how the data folder is prepared, and
 * which environment variable gives the device's locale. The folder tests work on real paths, named
 * after the process id where they create them, so that parallel runs do not meet. The locale test
 * changes the environment of the whole process and puts it back at its end.
 */
#include "game/launch_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ambrel {
namespace {

TEST(LaunchOptions, ReadsEveryOption) {
  // The data folder and the server are given with a trailing slash and expected without it.
  auto parse = ParseLaunchOptions({"--data-dir", "/tmp/x/", "--size", "1920x1080", "--fullscreen", "--server",
                                   "http://127.0.0.1:9/", "--cdn", "https://cdn.example.org"},
                                  "ambrel");
  ASSERT_TRUE(parse.options) << parse.message;
  EXPECT_EQ(parse.options->dataDir, "/tmp/x");
  EXPECT_EQ(parse.options->width, 1920);
  EXPECT_EQ(parse.options->height, 1080);
  EXPECT_TRUE(parse.options->fullscreen);
  EXPECT_EQ(parse.options->server, "http://127.0.0.1:9");
  EXPECT_EQ(parse.options->cdn, "https://cdn.example.org");
}

// No options come back although nothing failed, so only the exit code tells these flags from bad
// input.
TEST(LaunchOptions, HelpAndVersionEndTheRunWithSuccess) {
  for (const char* flag : {"--help", "--version"}) {
    auto parse = ParseLaunchOptions({flag}, "ambrel");
    EXPECT_FALSE(parse.options) << flag;
    EXPECT_EQ(parse.exitCode, 0) << flag;
    EXPECT_FALSE(parse.message.empty()) << flag;
  }
}

TEST(LaunchOptions, BadInputIsOneClearLineAndAFailure) {
  // "10x10" has the right form, so it is refused for its numbers, while "1920x" lacks its height.
  // The last case ends before the value that its flag needs.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--size", "big"},
      {"--size", "10x10"},
      {"--size", "1920x"},
      {"--server", "file:///etc/passwd"},
      {"--cdn", "ftp://x"},
      {"--size"},
  };
  for (const auto& args : cases) {
    auto parse = ParseLaunchOptions(args, "ambrel");
    EXPECT_FALSE(parse.options) << args[0];
    EXPECT_NE(parse.exitCode, 0) << args[0];
    EXPECT_EQ(parse.message.find('\n'), std::string::npos) << parse.message;
  }
}

TEST(LaunchOptions, DataDirIsMadeForItsOwnerOnly) {
  auto dir = std::filesystem::temp_directory_path() / ("ambrel_data_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  EXPECT_EQ(PrepareDataDir(dir.string()), "");
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits from the mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700);
  std::filesystem::remove_all(dir);
}

// `--data-dir ~` must not close the home folder to everyone else.
TEST(LaunchOptions, AnExistingDataDirKeepsItsMode) {
  auto dir = std::filesystem::temp_directory_path() / ("ambrel_data_kept_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The folder exists before the call under test. Its mode is then set by chmod, because the mode
  // of a newly created folder depends on the umask.
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(PrepareDataDir(dir.string()), "");
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755);
  std::filesystem::remove_all(dir);
}

TEST(LaunchOptions, UnwritableDataDirIsReported) {
  if (::geteuid() == 0) {
    // root writes anywhere; a path under a file still cannot be made.
    EXPECT_NE(PrepareDataDir("/proc/version/ambrel"), "");
    return;
  }
  // An ordinary user cannot make a folder in /proc.
  EXPECT_NE(PrepareDataDir("/proc/ambrel"), "");
}

TEST(LaunchOptions, TheDeviceLocaleTakesTheFirstLocaleVariableThatIsSet) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // An unset variable is kept apart from one set to an empty text, so each can be restored as it
  // was. The values are copied because setenv may invalidate what getenv returned.
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names)
    saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
  // A null unsets the variable, and "" sets it to an empty text.
  auto set = [&](const char* all, const char* messages, const char* lang) {
    const char* values[] = {all, messages, lang};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
  };
  set(nullptr, nullptr, "pl_PL.UTF-8");
  EXPECT_EQ(DeviceLocale(), "pl_PL.UTF-8");
  set(nullptr, "de_DE", "pl_PL.UTF-8");
  EXPECT_EQ(DeviceLocale(), "de_DE");
  set("", "de_DE", "pl_PL.UTF-8");
  // An empty LC_ALL counts as not set, so the choice falls to LC_MESSAGES.
  EXPECT_EQ(DeviceLocale(), "de_DE");
  set("fr_FR", "de_DE", "pl_PL.UTF-8");
  EXPECT_EQ(DeviceLocale(), "fr_FR");
  set(nullptr, nullptr, nullptr);
  EXPECT_EQ(DeviceLocale(), "");
  // The EXPECT checks above do not leave the test on a mismatch, so this restore is still reached.
  for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
}  // namespace ambrel
