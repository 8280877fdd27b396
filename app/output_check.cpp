#include "app/output_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/storage.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The folder with every link and every "." and ".." resolved, as far as it exists.
fs::path Resolved(const fs::path& folder) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (ec) return folder.lexically_normal();
  const fs::path resolved = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : resolved;
}

bool Within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// The data folders whose files an output must never replace: the run's, and the default one,
// where the player's own save lives whatever --data-dir says.
std::vector<fs::path> DataFolders(const Options& options) {
  std::vector<fs::path> out;
  if (!options.dataDir.empty()) out.push_back(Resolved(options.dataDir));
  if (fs::path def = engine::Storage::DefaultRoot(); !def.empty()) out.push_back(Resolved(def));
  return out;
}

// Whether `path` is a name of a file in `folder` (a hard link elsewhere included).
bool SameFileAsOneIn(const fs::path& path, const fs::path& folder) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return false;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      return true;
  }
  return false;
}

std::optional<std::string> Check(const char* option, const fs::path& path,
                                 const std::vector<fs::path>& dataFolders) {
  auto wrong = [&](const std::string& why) {
    return std::optional<std::string>(std::string(option) + ": cannot write " + path.string() +
                                      ": " + why);
  };
  std::error_code ec;
  if (fs::is_symlink(path, ec)) return wrong("it is a symbolic link, which is not written through");
  if (fs::is_directory(path, ec)) return wrong("it is a folder");
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Before the probe below: nothing is made in the data folder for an output that is refused.
  const fs::path where = Resolved(dir);
  for (const fs::path& data : dataFolders)
    if (Within(where, data) || SameFileAsOneIn(path, data))
      return wrong("it is in the data folder " + data.string() +
                   ", which holds the save and the preferences");
  if (!fs::exists(dir, ec)) return wrong("the folder " + dir.string() + " does not exist");
  if (!fs::is_directory(dir, ec)) return wrong(dir.string() + " is not a folder");
  // Permissions alone do not tell (a read-only disk, or root): make a file there and remove it.
  std::string probe = (dir / ".packwarden-probe.XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return wrong(std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckOutputPaths(const Options& options) {
  const std::vector<fs::path> data = DataFolders(options);
  if (!options.reportPath.empty())
    if (auto e = Check("--report", options.reportPath, data)) return e;
  if (!options.recordPath.empty())
    if (auto e = Check("--record", options.recordPath, data)) return e;
  for (const ScreenshotRequest& shot : options.screenshots)
    if (auto e = Check("--screenshot", shot.path, data)) return e;
  return std::nullopt;
}

}  // namespace app
