/*
 * Reads a whole file into memory, turning each failing step into posix::ThrowErrno with the path.
 */
#include "nrbf/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "posix/file_io.h"
#include "posix/unique_fd.h"

namespace nrbf {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) posix::ThrowErrno("cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) posix::ThrowErrno("cannot read", path, errno);
  // Opening a directory read-only succeeds, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) posix::ThrowErrno("cannot read", path, EISDIR);
  std::vector<std::uint8_t> out;
  // The size only reserves room; a file that reports 0 is still read to its end.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  if (const int err = posix::ReadToEnd(fd.get(), out); err != 0)
    posix::ThrowErrno("cannot read", path, err);
  return out;
}

}  // namespace nrbf
