#pragma once
// A file descriptor closed when it goes out of scope, for the few places that must use the
// system's calls directly (no link followed, no wait on a pipe, a flush to disk). Below both the
// engine and the save codec, so that neither depends on the other for it.

#include <unistd.h>

#include <utility>

namespace posix {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  /// Hands the descriptor over: it is no longer closed here.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace posix
