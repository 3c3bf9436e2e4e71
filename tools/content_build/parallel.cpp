/*
 * Threads take indexes from one shared counter until it runs out, and exceptions thrown by the
 * work become messages in the shared list.
 */
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace ambrel::content {

int DefaultJobs() {
  if (const char* text = std::getenv("AMBREL_JOBS")) {
    int jobs = std::atoi(text);
    if (jobs > 0) return jobs;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(size_t count, int jobs, ErrorList& errors, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next++) < count;) {
      try {
        work(i);
      } catch (const BuildFailed& failed) {
        for (auto& m : failed.Messages()) errors.Add(m);
      } catch (const std::exception& e) {
        errors.Add(e.what());
      }
    }
  };
  size_t threads = std::min<size_t>(std::max(jobs, 1), count);
  // Declared after the counter and the worker, these threads are joined before either is
  // destroyed, so the references they hold stay valid.
  std::vector<std::jthread> others;
  for (size_t t = 1; t < threads; ++t) others.emplace_back(worker);
  worker();
}

}  // namespace ambrel::content
