// What the command line asks of a run of the game: where saves live, the window, and the addresses that
// override the build's settings. Parsing never exits the process; the caller decides what to print.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ambrel {

struct LaunchOptions {
  std::string dataDir;  // absolute, created readable by its owner only
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool editor = false;                // the level editor in place of the start-up screen
  std::optional<std::string> server;  // game server base address; none: the stand-in inside the process
  std::optional<std::string> cdn;     // content network base address
};

struct LaunchParse {
  std::optional<LaunchOptions> options;  // empty when the run should end with `exitCode`
  int exitCode = 0;
  std::string message;  // help, version or the error, for standard output (0) or standard error (other)
};

// `args` excludes the program name.
LaunchParse ParseLaunchOptions(const std::vector<std::string>& args, const std::string& programName);

// The default data folder: $XDG_DATA_HOME/ambrel, else ~/.local/share/ambrel.
std::string DefaultDataDir();

// The device's locale as the system names it ("pl_PL.UTF-8"): $LC_ALL, else $LC_MESSAGES, else $LANG, the
// first that is set and not empty; empty when none is.
std::string DeviceLocale();

// Makes the folder (owner only) and checks that it can be written. Returns an error line, or empty.
std::string PrepareDataDir(const std::string& dir);

// Parses "1920x1080". False on anything else or on sizes below 320x240.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace ambrel
