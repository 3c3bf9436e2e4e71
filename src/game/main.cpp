// The game's entry point: reads the command line, prepares the data folder and runs the game.
#include <cstdio>
#include <string>
#include <vector>

#include "game/launch_options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parse = ambrel::ParseLaunchOptions(args, "ambrel");
  if (!parse.options) {
    std::fputs(parse.message.c_str(), parse.exitCode == 0 ? stdout : stderr);
    if (parse.exitCode != 0) std::fputc('\n', stderr);
    return parse.exitCode;
  }
  if (auto error = ambrel::PrepareDataDir(parse.options->dataDir); !error.empty()) {
    std::fprintf(stderr, "ambrel: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
