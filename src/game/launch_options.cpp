/*
 * Turns the command line and environment into launch settings without printing or ending the
 * process. ParseLaunchOptions hands the arguments to CLI11, then checks the size and the addresses
 * in turn and stops at the first failure with exit code 2 and one message. Its options are filled
 * in only on full success, so a caller can tell a run from an early end by that alone. Nothing on
 * disk is touched until PrepareDataDir is called with the resulting folder.
 */
#include "game/launch_options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>

#include "engine/files.h"
#include "engine/http.h"
#include "engine/version.h"

namespace ambrel {

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;

}  // namespace

std::string DefaultDataDir() {
  // A relative value is ignored, as the XDG convention asks, and the search goes on to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/ambrel";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ambrel";
  return std::filesystem::current_path().string() + "/ambrel-data";
}

std::string DeviceLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return {};
}

bool ParseSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  // Both sides need at least one character: "x1080" and "1920x" fail here.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  try {
    std::size_t used = 0;
    int w = std::stoi(text.substr(0, x), &used);
    // stoi stops quietly at the first character that is no digit, so the count used must cover the
    // whole part: "19a0x1080" uses 2 of 4 and fails.
    if (used != x) return false;
    std::string rest = text.substr(x + 1);
    int h = std::stoi(rest, &used);
    if (used != rest.size()) return false;
    if (w < kMinWidth || h < kMinHeight || w > 16384 || h > 16384) return false;
    // Written only after every check, so a failed parse leaves the caller's defaults as they were.
    width = w;
    height = h;
    return true;
  } catch (const std::exception&) {
    // stoi throws when there is no number or it overflows an int.
    return false;
  }
}

std::string PrepareDataDir(const std::string& dir) {
  if (auto error = Files::MakeFolders(dir, true)) {
    return fmt::format("cannot use the data folder {}: {}", dir, error->message);
  }
  // A folder that already exists may still refuse writes; only a real write shows it.
  const std::string probe = dir + "/.write_check";
  if (auto error = Files::WriteAtomic(probe, "ok")) {
    return fmt::format("cannot write in the data folder {}: {}", dir, error->message);
  }
  Files::Remove(probe);
  return {};
}

LaunchParse ParseLaunchOptions(const std::vector<std::string>& args, const std::string& programName) {
  CLI::App app{"Ambrel: a solitaire game of three peaks and a house to restore.", programName};
  LaunchOptions options;
  std::string size;
  std::string server;
  std::string cdn;
  bool version = false;
  app.add_option("--data-dir", options.dataDir, "Where the profile and settings are saved")->type_name("DIR");
  app.add_option("--size", size, "Window size, e.g. 1920x1080")->type_name("WxH");
  app.add_flag("--fullscreen", options.fullscreen, "Start in full screen");
  app.add_flag("--editor", options.editor, "Open the level editor instead of the game");
  app.add_option("--server", server, "Game server address (default: the built-in stand-in)")->type_name("URL");
  app.add_option("--cdn", cdn, "Content network address (default: none; every bundle ships with the game)")
      ->type_name("URL");
  app.add_flag("--version", version, "Print the version and exit");

  // CLI11 takes a vector of arguments in reverse order, last one first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  LaunchParse result;
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The exit code stays 0, so the help counts as a normal end.
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exitCode = 2;
    result.message = fmt::format("{}: {} (see --help)", programName, e.what());
    return result;
  }
  if (version) {
    result.message = fmt::format("Ambrel {}\n", kVersionText);
    return result;
  }
  if (!size.empty() && !ParseSize(size, options.width, options.height)) {
    result.exitCode = 2;
    result.message = fmt::format("{}: --size wants WIDTHxHEIGHT of at least {}x{}, not \"{}\"", programName, kMinWidth,
                                 kMinHeight, size);
    return result;
  }
  for (auto [name, value, slot] :
       {std::tuple{"--server", &server, &options.server}, std::tuple{"--cdn", &cdn, &options.cdn}}) {
    // An empty address counts as not given, and its option stays unset.
    if (value->empty()) continue;
    if (!IsWebAddress(*value)) {
      result.exitCode = 2;
      result.message =
          fmt::format("{}: {} wants an http:// or https:// address, not \"{}\"", programName, name, *value);
      return result;
    }
    while (value->ends_with('/')) value->pop_back();
    *slot = *value;
  }
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  // Normalizing keeps a trailing slash, so the loop below strips it but leaves the root "/" whole.
  options.dataDir = std::filesystem::absolute(options.dataDir).lexically_normal().string();
  while (options.dataDir.size() > 1 && options.dataDir.ends_with('/')) options.dataDir.pop_back();
  result.options = std::move(options);
  return result;
}

}  // namespace ambrel
