// What stops the content build: a message that starts with the file at fault. Work that runs on many
// threads collects these and reports them all at the end, sorted, so the output does not depend on timing.
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace ambrel::content {

class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown at the end of a step that collected one or more errors.
class BuildFailed : public std::runtime_error {
 public:
  explicit BuildFailed(std::vector<std::string> messages);
  const std::vector<std::string>& Messages() const { return messages; }

 private:
  std::vector<std::string> messages;
};

class ErrorList {
 public:
  void Add(std::string message);
  bool Empty() const;
  // Throws BuildFailed when anything was added.
  void ThrowIfAny() const;

 private:
  mutable std::mutex guard;
  std::vector<std::string> messages;
};

}  // namespace ambrel::content
