/*
 * Checks a writer that takes saves at once and finishes them later. Flush waits for pending writes
 * and also delivers failures, on the thread that calls it; destroying the writer completes what is
 * still waiting.
 */
#include "engine/file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace ambrel {
namespace {

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("ambrel_writer_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  std::string Read(const std::string& name) const {
    auto text = Files::ReadText(Path(name));
    // A missing file reads as a marker, so a failed comparison shows it plainly.
    return text.ok() ? *text.value : "<none>";
  }
  std::filesystem::path folder;
};

TEST_F(Saving, EachFileEndsWithItsNewestContentAndNothingWaitsAfterTheWriterIsGone) {
  {
    FileWriter writer;
    for (int i = 0; i <= 200; ++i) {
      writer.Write(Path("profile"), "profile " + std::to_string(i));
      writer.Write(Path("queue"), "queue " + std::to_string(i));
    }
    writer.Flush();
    EXPECT_EQ(Read("profile"), "profile 200");
    EXPECT_EQ(Read("queue"), "queue 200");
    // No Flush follows: the writer's destructor at the end of this block has to bring the content
    // to disk.
    writer.Write(Path("profile"), "at exit");
  }
  EXPECT_EQ(Read("profile"), "at exit");
  // The "._new" file beside the target must not be left behind once the save is done.
  EXPECT_FALSE(Files::Exists(Path("profile._new")));
}

// A failure is told on the thread that reports, never inside the write that asked for it; the good file
// of another path is unharmed.
TEST_F(Saving, AFailedSaveComesBackWhenReportedOnTheReportingThread) {
  FileWriter writer;
  writer.Write(Path("kept"), "good");
  writer.Flush();
  int told = 0;
  std::thread::id toldOn;
  FileError error;
  writer.Write(Path("no_such_folder/profile"), "lost", [&](const FileError& e) {
    ++told;
    toldOn = std::this_thread::get_id();
    error = e;
  });
  // Even if the write has already failed by now, the callback waits for Flush. It therefore runs
  // on this thread and can touch these locals without a lock.
  EXPECT_EQ(told, 0);
  writer.Flush();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(toldOn, std::this_thread::get_id());
  EXPECT_TRUE(error.notFound) << error.message;
  writer.ReportFailures();
  EXPECT_EQ(told, 1) << "told once";
  EXPECT_EQ(Read("kept"), "good");
}

}  // namespace
}  // namespace ambrel
