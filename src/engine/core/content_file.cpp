/*
 * Turns a name written in content into a path that stays under the content root, and loads a whole
 * file into a string within a byte limit. The two public functions do not call each other:
 * resolving judges the path, while reading judges the opened descriptor and knows nothing of a
 * root. A name taken from content therefore has to be resolved before it is read.
 */
#include "engine/core/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/content_error.h"
#include "posix/file_io.h"
#include "posix/unique_fd.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// "32 MB" for whole megabytes, else the bytes.
std::string Size(std::uintmax_t bytes) {
  constexpr std::uintmax_t kMb = std::uintmax_t{1} << 20;
  // 16777216 gives "16 MB"; 1572864, one and a half megabytes, stays "1572864 bytes".
  if (bytes >= kMb && bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Whether `inner` names `outer` or something below it; both absolute and normal.
bool Inside(const fs::path& inner, const fs::path& outer) {
  // Against "/a", "/a/b" gives "b" and "/a" itself gives ".", both inside; "/c" gives "../c",
  // which is outside.
  const fs::path rel = inner.lexically_relative(outer);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

fs::path ResolveContentPath(const fs::path& root, const fs::path& dir, std::string_view named,
                            const std::string& file, const std::string& key) {
  if (named.empty()) throw ContentError(file, key, "names no file");
  const fs::path name(named);
  // Must come before the join below: dir / name drops dir when name is absolute.
  if (name.has_root_name() || name.has_root_directory())
    throw ContentError(
        file, key, Quoted(named) + " is an absolute path; name a file inside the content folder");
  const fs::path target = (dir / name).lexically_normal();
  const fs::path base = fs::absolute(root.empty() ? fs::path(".") : root).lexically_normal();
  if (!Inside(fs::absolute(target).lexically_normal(), base))
    throw ContentError(file, key, Quoted(named) + " leads out of the content folder");
  // A link inside the folder may still lead out of it.
  std::error_code ec, rootEc;
  // Resolves links in the part of the path that exists and keeps the rest as written, so a missing
  // file can still be compared.
  const fs::path real = fs::weakly_canonical(fs::absolute(target), ec);
  const fs::path realBase = fs::weakly_canonical(base, rootEc);
  if (!ec && !rootEc && !Inside(real, realBase))
    throw ContentError(file, key, Quoted(named) + " leads out of the content folder (by a link)");
  const fs::file_status status = fs::status(target, ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status))
    throw ContentError(file, key, Quoted(named) + " is not a regular file");
  return target;
}

std::string ReadContentFile(const fs::path& path, const std::string& key, std::uintmax_t maxBytes) {
  const std::string file = path.string();
  // Without O_NONBLOCK opening a pipe would wait for a writer.
  const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0)
    throw ContentError(file, key, std::string("cannot be read: ") + std::strerror(errno));
  struct stat st {};
  // Asks the descriptor, not the path, so the type and size belong to the very file that is read
  // even if the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0)
    throw ContentError(file, key, std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw ContentError(file, key, "is not a regular file");
  const auto tooLarge = [&] {
    return ContentError(file, key,
                        "is larger than the " + Size(maxBytes) + " a content file may be");
  };
  // Checked before the reserve, which would otherwise ask for as much memory as the file claims to
  // need.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  // The limit is passed again because the file may grow after fstat; EFBIG then gives the same
  // error as the check above.
  if (const int err = posix::ReadToEnd(fd.get(), bytes, maxBytes); err == EFBIG)
    throw tooLarge();
  else if (err != 0)
    throw ContentError(file, key, std::string("cannot be read: ") + std::strerror(err));
  return bytes;
}

}  // namespace engine
