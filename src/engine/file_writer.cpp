/*
 * One mutex guards the queue, the failure list and the two flags that callers share with a single
 * worker thread. Write queues or replaces a save and wakes the worker, which takes saves from the
 * front and lets go of the lock for the disk write. Flush and WaitForSaves sleep until the queue
 * is empty and no write is under way.
 */
#include "engine/file_writer.h"

#include <algorithm>

#include "engine/log.h"

namespace ambrel {

FileWriter::FileWriter() : worker([this] { Work(); }) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard guard(lock);
    stopping = true;
  }
  wake.notify_one();
  worker.join();
  for (const Failed& f : failed) Log::Warning("cannot save {}: {}", f.path, f.error.message);
}

void FileWriter::Write(const std::string& path, std::string data, Failure onFailure) {
  {
    std::lock_guard guard(lock);
    // A save the worker has already taken is no longer found here, so newer data for its path is
    // queued anew and lands after it.
    auto same = std::find_if(waiting.begin(), waiting.end(), [&](const Save& s) { return s.path == path; });
    if (same != waiting.end()) {
      same->data = std::move(data);
      same->onFailure = std::move(onFailure);
      return;
    }
    waiting.push_back({path, std::move(data), std::move(onFailure)});
  }
  wake.notify_one();
}

void FileWriter::Flush() {
  {
    std::unique_lock guard(lock);
    idle.wait(guard, [&] { return waiting.empty() && !writing; });
  }
  ReportFailures();
}

void FileWriter::WaitForSaves() {
  std::unique_lock guard(lock);
  idle.wait(guard, [&] { return waiting.empty() && !writing; });
  for (const Failed& f : failed) Log::Warning("cannot save {}: {}", f.path, f.error.message);
}

void FileWriter::ReportFailures() {
  std::vector<Failed> report;
  {
    std::lock_guard guard(lock);
    report.swap(failed);
  }
  // Outside the lock: a callback may save again.
  for (const Failed& f : report)
    if (f.onFailure) f.onFailure(f.error);
}

void FileWriter::Work() {
  std::unique_lock guard(lock);
  for (;;) {
    wake.wait(guard, [&] { return stopping || !waiting.empty(); });
    if (waiting.empty()) return;  // stopping, with everything landed
    Save save = std::move(waiting.front());
    waiting.pop_front();
    // Set before the lock is dropped: the queue may be empty by now, and a waiter that saw only
    // that would return before the file has landed.
    writing = true;
    guard.unlock();
    auto error = Files::WriteAtomic(save.path, save.data);
    guard.lock();
    writing = false;
    if (error) failed.push_back({std::move(save.path), std::move(save.onFailure), std::move(*error)});
    if (waiting.empty()) idle.notify_all();
  }
}

}  // namespace ambrel
