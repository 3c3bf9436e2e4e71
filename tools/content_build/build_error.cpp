/*
 * Gathers messages under one lock, so that several threads can fill the same list, and turns them
 * into a single exception whose text does not depend on which thread came first.
 */
#include "build_error.h"

#include <algorithm>

namespace ambrel::content {

// The base class is set up before `messages`, so front() is read while the list is still whole;
// what() gives only that first message.
BuildFailed::BuildFailed(std::vector<std::string> list)
    : std::runtime_error(list.empty() ? "content build failed" : list.front()), messages(std::move(list)) {}

void ErrorList::Add(std::string message) {
  std::lock_guard lock(guard);
  messages.push_back(std::move(message));
}

bool ErrorList::Empty() const {
  std::lock_guard lock(guard);
  return messages.empty();
}

void ErrorList::ThrowIfAny() const {
  std::lock_guard lock(guard);
  if (messages.empty()) return;
  auto sorted = messages;
  std::sort(sorted.begin(), sorted.end());
  // std::unique drops only equal neighbours, which is why the sort comes first: {b, a, b} ends as
  // {a, b}.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  throw BuildFailed(std::move(sorted));
}

}  // namespace ambrel::content
