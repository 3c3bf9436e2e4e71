// ambrel-drive: the whole game without a window, played from standard input, one command a line and one
// line of JSON in answer. The log goes to standard error. It exits at the end of input: with 0, or with 1
// when an engine error was logged.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "engine/log.h"
#include "game/launch_options.h"
#include "harness.h"

namespace {

constexpr int kBadStart = 2;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "ambrel-drive: %s\n", message.c_str());
  return kBadStart;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Plays Ambrel without a window, from commands on standard input.", "ambrel-drive"};
  ambrel::HarnessOptions options;
  std::string size = "1920x1080";
  std::string server;
  cli.add_option("--data-dir", options.dataDir, "the player's saves")->required();
  cli.add_option("--seed", options.seed, "the random source's seed");
  cli.add_option("--now", options.now, "the device clock at the start, in Unix seconds");
  cli.add_option("--size", size, "the screen, WIDTHxHEIGHT");
  cli.add_option("--server", server, "the game server's address; none: the stand-in inside the process");
  cli.add_flag("--watchdog", options.watchdog, "run the UI watchdog while a command lets frames pass");
  cli.add_flag("--editor", options.editor, "start in the level editor");
  cli.add_option("--locale", options.locale, "the device's locale, such as de_DE.UTF-8; none: English");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    return Refuse(std::string(e.what()) + " (see --help)");
  }
  if (!ambrel::ParseSize(size, options.width, options.height))
    return Refuse("--size wants WIDTHxHEIGHT, such as 1920x1080");
  if (!server.empty()) options.server = server;
  if (auto error = ambrel::PrepareDataDir(options.dataDir); !error.empty()) return Refuse(error);

  auto started = ambrel::Harness::Start(options);
  if (!started.harness) return Refuse(started.error);
  for (std::string line; std::getline(std::cin, line);) {
    started.harness->SetWatchdogPaused(false);
    auto answer = ambrel::AnswerCommand(*started.harness, line);
    started.harness->SetWatchdogPaused(true);
    if (answer) std::cout << *answer << std::endl;
  }
  started.harness.reset();
  return ambrel::Log::ErrorCount() > 0 ? 1 : 0;
}
