#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ambrel {
namespace {

FileError FromErrno(int err) {
  FileError e;
  e.message = std::strerror(err);
  e.noSpace = err == ENOSPC || err == EDQUOT;
  e.notFound = err == ENOENT;
  return e;
}

FileError Refused(std::string message) {
  FileError e;
  e.message = std::move(message);
  e.refused = true;
  return e;
}

FileError TooLarge() { return Refused("larger than " + std::to_string(Files::kMaxReadBytes >> 20) + " MB"); }

// Opened without waiting, so that a pipe with no writer is refused at once rather than awaited: a regular
// file of at most kMaxReadBytes (or any length, with a tail), and its size.
FileResult<int> OpenRegular(const std::string& path, bool anyLength, std::int64_t* size) {
  FileResult<int> r;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    r.error = FromErrno(errno);
    return r;
  }
  struct stat st{};
  std::optional<FileError> problem;
  if (::fstat(fd, &st) != 0)
    problem = FromErrno(errno);
  else if (S_ISDIR(st.st_mode))  // a folder fails as its read would: that is a storage fault, not damage
    problem = FromErrno(EISDIR);
  else if (!S_ISREG(st.st_mode))
    problem = Refused("not a regular file");
  else if (!anyLength && st.st_size > Files::kMaxReadBytes)
    problem = TooLarge();
  if (problem) {
    r.error = std::move(*problem);
    ::close(fd);
    return r;
  }
  *size = st.st_size;
  r.value = fd;
  return r;
}

// With a tail, only the last tail bytes of a longer file are read, and a longer file is no fault.
template <class T>
FileResult<T> ReadAll(const std::string& path, std::int64_t tail = -1, bool* beganInside = nullptr) {
  FileResult<T> r;
  std::int64_t size = 0;
  auto opened = OpenRegular(path, tail >= 0, &size);
  if (!opened.ok()) {
    r.error = std::move(opened.error);
    return r;
  }
  int fd = *opened.value;
  if (tail >= 0 && size > tail) {
    if (::lseek(fd, size - tail, SEEK_SET) < 0) {
      r.error = FromErrno(errno);
      ::close(fd);
      return r;
    }
    if (beganInside) *beganInside = true;
  }
  const std::int64_t limit = tail >= 0 ? std::min(tail, Files::kMaxReadBytes) : Files::kMaxReadBytes;
  T data;
  data.reserve(static_cast<std::size_t>(std::min<std::int64_t>(size, limit)));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = FromErrno(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (static_cast<std::int64_t>(data.size()) + n > limit) {
      r.error = TooLarge();
      ::close(fd);
      return r;
    }
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(fd);
  r.value = std::move(data);
  return r;
}

}  // namespace

FileResult<std::string> Files::ReadText(const std::string& path) { return ReadAll<std::string>(path); }

FileResult<std::string> Files::ReadTextTail(const std::string& path, std::int64_t maxBytes) {
  bool beganInside = false;
  auto r = ReadAll<std::string>(path, maxBytes, &beganInside);
  // A read that began inside the file drops the line it began in.
  if (r.ok() && beganInside) {
    std::size_t firstWhole = r.value->find('\n');
    r.value->erase(0, firstWhole == std::string::npos ? r.value->size() : firstWhole + 1);
  }
  return r;
}
FileResult<std::vector<uint8_t>> Files::ReadBytes(const std::string& path) {
  return ReadAll<std::vector<uint8_t>>(path);
}
FileResult<int> Files::OpenToRead(const std::string& path) {
  std::int64_t size = 0;
  return OpenRegular(path, false, &size);
}

std::optional<FileError> Files::WriteAtomic(const std::string& path, std::string_view data) {
  const std::string temp = path + "._new";
  // Whatever lies at the temporary name, a link planted there above all, goes first; the file is then made
  // anew, and the open fails rather than follow a link that appears in between.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FromErrno(errno);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      FileError e = FromErrno(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return e;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Closed whether or not the sync worked, so that a full disk does not also leak the descriptor.
  int syncError = ::fsync(fd) == 0 ? 0 : errno;
  int closeError = ::close(fd) == 0 ? 0 : errno;
  if (syncError != 0 || closeError != 0) {
    FileError e = FromErrno(syncError != 0 ? syncError : closeError);
    ::unlink(temp.c_str());
    return e;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    FileError e = FromErrno(errno);
    ::unlink(temp.c_str());
    return e;
  }
  return std::nullopt;
}

bool Files::Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<FileError> Files::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
  return std::nullopt;
}

std::optional<FileError> Files::Move(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
  return std::nullopt;
}

std::optional<FileError> Files::MakeFolders(const std::string& path, bool ownerOnly) {
  std::error_code ec;
  // Only a folder made here is narrowed: one that was there already (the home folder, say) keeps its mode.
  bool existed = std::filesystem::is_directory(path, ec);
  std::filesystem::create_directories(path, ec);
  if (ec) return FileError{ec.message(), ec.value() == ENOSPC, false};
  if (ownerOnly && !existed) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    if (ec) return FileError{ec.message(), false, false};
  }
  return std::nullopt;
}

std::vector<std::string> Files::List(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ambrel
