#pragma once
// The two things every whole-file read of ours does with a descriptor: say which file failed
// and why, and read to the end without a partial read or a signal losing bytes.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace posix {

/// Throws std::system_error with `err` and the message "WHAT PATH" ("cannot read /x/save.dat").
[[noreturn]] inline void ThrowErrno(const std::string& what, const std::filesystem::path& path,
                                    int err) {
  throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

/// Appends what `fd` holds from where it stands to its end. Returns 0 when all of it was read,
/// EFBIG as soon as `out` would hold more than `maxBytes` (a file that grows while it is read is
/// held to the bound too), or the errno of a failed read. EINTR is retried.
template <class Bytes>
[[nodiscard]] int ReadToEnd(int fd, Bytes& out,
                            std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max()) {
  char chunk[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (out.size() + static_cast<std::uintmax_t>(n) > maxBytes) return EFBIG;
    out.insert(out.end(), chunk, chunk + n);
  }
}

}  // namespace posix
