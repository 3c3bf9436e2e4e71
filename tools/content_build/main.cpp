// ambrel-content: builds the game's content folder from the sources. Run by the normal build; prints
// what it redid, and on failure every broken source, one a line, each starting with its file.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>

#include "content_build.h"
#include "parallel.h"

// Returns 0 when the build went through and 1 when it failed, with the messages on stderr and the
// summary on stdout. CLI11_PARSE leaves the function by itself, with its own exit code, for a
// wrong option or a request for help.
int main(int argc, char** argv) {
  using namespace ambrel::content;
  ContentOptions o;
  // Set before parsing, so these values stand when --shown or --jobs is not given.
  o.shown = "content";
  o.jobs = DefaultJobs();
  CLI::App app{"Builds the game's content: atlases, font, bundles and text"};
  app.add_option("--source", o.source, "the content sources")->required();
  app.add_option("--shown", o.shown, "how messages name the sources");
  app.add_option("--noto", o.notoJson, "icons.json of the picture set")->required();
  app.add_option("--font", o.font, "the TrueType file of the game's type")->required();
  app.add_option("--stage", o.stage, "work files kept between builds")->required();
  app.add_option("--out", o.out, "the content folder the game reads")->required();
  app.add_option("--db-name", o.dbName, "file name of the shipped bundle database")->required();
  app.add_option("--build-number", o.buildNumber, "the game's build number")->required();
  app.add_option("--jobs", o.jobs, "threads to draw with");
  CLI11_PARSE(app, argc, argv);
  auto start = std::chrono::steady_clock::now();
  try {
    auto count = BuildContent(o);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("content: %d sprites drawn, %d atlases packed, font %s, %d bundles written, %d files copied (%.1f s)\n",
                count.atlases.drawn, count.atlases.packed, count.font ? "made" : "kept", count.bundles, count.copied,
                seconds);
    return 0;
  } catch (const BuildFailed& failed) {
    // This handler has to come before the general one: BuildFailed is a std::exception too, and
    // its what() would show only the first of its messages.
    for (auto& message : failed.Messages()) std::fprintf(stderr, "%s\n", message.c_str());
  } catch (const std::exception& e) {
    // Takes a single BuildError as well as whatever the standard library throws, such as a
    // filesystem error.
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
