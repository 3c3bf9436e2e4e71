/*
 * Sets up and tears down the folders for one build test and points the build options at them. The
 * constructor lays out the picture set and fills `options`; a test then adds sources under
 * content/ and runs the build, which gets the same `options` on each call. A test can therefore
 * change a field or a source between two builds. Output is looked up under the same root, which
 * the destructor deletes.
 */
#include <unistd.h>

#include "content_fixture.h"

#include <fstream>

#include "engine/files.h"

namespace ambrel::content {
namespace {

// Two pictures whose gradients share an id, as the set's pictures often do: each copy must keep its own.
constexpr const char* kPictureSet = R"({
  "prefix": "noto", "width": 128, "height": 128,
  "icons": {
    "sun": { "body": "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ff0\"/></linearGradient></defs><circle cx=\"64\" cy=\"64\" r=\"64\" fill=\"url(#g)\"/>" },
    "moon": { "body": "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#00f\"/></linearGradient></defs><circle cx=\"64\" cy=\"64\" r=\"64\" fill=\"url(#g)\"/>" }
  },
  "aliases": { "sunshine": { "parent": "sun" } }
})";

}  // namespace

ContentFixture::ContentFixture() {
  auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and the two test names keep test processes running side by side out of each
  // other's folders.
  root = std::filesystem::temp_directory_path() / (std::string("ambrel_content_") + std::to_string(::getpid()) + "_" +
                                                   test->test_suite_name() + "_" + test->name());
  // Process ids come round again, so a run that died before its destructor may have left this very
  // folder behind.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "content");
  std::filesystem::create_directories(root / "noto");
  // The unnamed stream closes at the end of the statement, so the text is on disk before a build
  // reads it.
  std::ofstream(root / "noto" / "icons.json") << kPictureSet;
  std::ofstream(root / "noto" / "package.json") << R"({"version": "1.0.0"})";
  options.source = (root / "content").string();
  options.shown = "content";
  options.notoJson = (root / "noto" / "icons.json").string();
  options.font = AMBREL_FONT;
  options.stage = (root / "stage").string();
  options.out = (root / "out").string();
  options.dbName = "12100_android.json";
  options.buildNumber = 12100;
  options.jobs = 2;
}

ContentFixture::~ContentFixture() { std::filesystem::remove_all(root); }

void ContentFixture::Write(const std::string& relative, const std::string& text) const {
  auto path = root / "content" / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void ContentFixture::Remove(const std::string& relative) const { std::filesystem::remove(root / "content" / relative); }

ContentCount ContentFixture::Build() const { return BuildContent(options); }

std::string ContentFixture::BuildError() const {
  try {
    BuildContent(options);
  } catch (const BuildFailed& failed) {
    std::string all;
    for (auto& m : failed.Messages()) all += m + "\n";
    return all;
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string ContentFixture::BundleFile(const std::string& name) const {
  // The 17 is the underscore plus 16 characters of version: for "cards" a match has 22 characters.
  // The length test keeps out a longer name that shares the start, such as "cards_extra_" with its
  // own version.
  for (auto& file : Files::List(Out("bundles")))
    if (file.starts_with(name + "_") && file.size() == name.size() + 17) return Out("bundles/" + file);
  return "";
}

}  // namespace ambrel::content
