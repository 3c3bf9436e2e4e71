#include "engine/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ambrel {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("ambrel_files_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  std::string Read(const std::string& name) const {
    auto text = Files::ReadText(Path(name));
    return text.ok() ? *text.value : "<" + text.error.message + ">";
  }
  fs::path folder;
};

// Someone who can write into the data folder plants a link at the temporary name, hoping that the next
// save writes through it into a file of their choice.
TEST_F(FilesTest, ASaveNeverWritesThroughALinkPlantedAtItsTemporaryName) {
  Write("victim", "precious");
  fs::create_symlink(Path("victim"), Path("profile._new"));
  fs::create_symlink(Path("made_elsewhere"), Path("settings._new"));

  EXPECT_FALSE(Files::WriteAtomic(Path("profile"), "new profile"));
  EXPECT_FALSE(Files::WriteAtomic(Path("settings"), "new settings"));

  EXPECT_EQ(Read("victim"), "precious");
  EXPECT_FALSE(fs::exists(Path("made_elsewhere")));
  EXPECT_EQ(Read("profile"), "new profile");
  EXPECT_EQ(Read("settings"), "new settings");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("profile")))) << "the link must not become the file";
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path("profile._new"))));
}

// A pipe, a device or a huge file in the place of a data file is refused at once, as damage; a link to a
// regular file is read as that file.
TEST_F(FilesTest, WhatNoSaveLeavesIsRefusedAtOnceAndALinkToAFileIsRead) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", Path("zeros"));
  fs::create_symlink("/dev/null", Path("nothing"));
  {
    std::ofstream huge(Path("huge"));
  }
  fs::resize_file(Path("huge"), Files::kMaxReadBytes + 1);  // sparse: no disk is spent
  Write("real", "kept");
  fs::create_symlink(Path("real"), Path("link"));

  // Were the pipe awaited, this writer would end each wait after a while, and the read would succeed.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::seconds(2));
      int fd = ::open(Path("pipe").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  });
  struct Case {
    const char* name;
    const char* message;
  };
  for (Case c : {Case{"pipe", "not a regular file"}, Case{"zeros", "not a regular file"},
                 Case{"nothing", "not a regular file"}, Case{"huge", "larger than 64 MB"}}) {
    SCOPED_TRACE(c.name);
    auto started = std::chrono::steady_clock::now();
    auto text = Files::ReadText(Path(c.name));
    auto bytes = Files::ReadBytes(Path(c.name));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_FALSE(text.ok());
    EXPECT_TRUE(text.error.refused);
    EXPECT_FALSE(text.error.notFound);
    EXPECT_EQ(text.error.message, c.message);
    EXPECT_FALSE(bytes.ok());
    EXPECT_TRUE(bytes.error.refused);
    auto opened = Files::OpenToRead(Path(c.name));
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error.refused);
  }
  done = true;
  writer.join();

  EXPECT_EQ(Read("link"), "kept");
  auto opened = Files::OpenToRead(Path("link"));
  ASSERT_TRUE(opened.ok());
  ::close(*opened.value);
  auto missing = Files::ReadText(Path("absent"));
  EXPECT_TRUE(missing.error.notFound);
  EXPECT_FALSE(missing.error.refused);
  auto folderRead = Files::ReadText(folder.string());
  EXPECT_FALSE(folderRead.ok());
  EXPECT_FALSE(folderRead.error.refused) << "a folder is a storage fault, not damage";
}

}  // namespace
}  // namespace ambrel
