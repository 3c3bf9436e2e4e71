// Saves files on a thread of its own, so that a frame never waits for the disk. Each path keeps only its
// newest content waiting, and every save is an atomic write (Files::WriteAtomic): after a kill a file
// holds the last content that landed, or the one before while the next was being written. A failed save
// comes back on the thread that calls ReportFailures, which the game does in every frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/files.h"

namespace ambrel {

class FileWriter {
 public:
  using Failure = std::function<void(const FileError&)>;

  FileWriter();
  // Lands what is still waiting. Failures that nobody was told of are only logged then: the callbacks may
  // reach what is already gone.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Any thread. Replaces what waits for `path`, and its failure callback, keeping its turn.
  void Write(const std::string& path, std::string data, Failure onFailure = {});
  // Waits until every save asked for so far has landed or failed, then reports the failures: for code
  // that must know a file is on the disk.
  void Flush();
  // Waits the same, from any thread, and only logs the failures: for a process that ends at once.
  void WaitForSaves();
  // Runs the failure callbacks of the saves that failed since the last call, on this thread.
  void ReportFailures();

 private:
  struct Save {
    std::string path;
    std::string data;
    Failure onFailure;
  };
  struct Failed {
    std::string path;
    Failure onFailure;
    FileError error;
  };
  void Work();

  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Save> waiting;
  std::vector<Failed> failed;
  bool writing = false;
  bool stopping = false;
  std::thread worker;  // last, so that it starts once the rest is made
};

}  // namespace ambrel
