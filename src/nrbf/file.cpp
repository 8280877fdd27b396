/*
 * Reads a whole file into memory through POSIX calls and turns a failed call into a
 * std::system_error with its errno and the path. The descriptor has an owner, so it is closed on
 * the throwing paths too.
 */
#include "nrbf/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace nrbf {

namespace {

[[noreturn]] void Throw(const std::string& what, const std::filesystem::path& path, int err) {
  throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Throw("cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Throw("cannot read", path, errno);
  if (S_ISDIR(st.st_mode)) Throw("cannot read", path, EISDIR);
  std::vector<std::uint8_t> out;
  // The reported size is only a hint for the reservation. The loop below reads until read returns
  // 0, so a file that grows meanwhile or reports size 0 is still read to its end.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw("cannot read", path, errno);
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

}  // namespace nrbf
