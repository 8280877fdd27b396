/*
 * Tests in advance whether the output files of a run can be written. CheckOutputPaths goes through
 * the report, the recording and the screenshots in that order and returns the first complaint from
 * Check, which looks at the path and its folder and then creates a probe file there.
 */
#include "app/output_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Check(const char* option, const fs::path& path) {
  auto wrong = [&](const std::string& why) {
    return std::optional<std::string>(std::string(option) + ": cannot write " + path.string() +
                                      ": " + why);
  };
  // With an error code the filesystem calls do not throw; a failed query simply answers false.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return wrong("it is a folder");
  // A bare name such as "report.json" has no parent path, so the current folder is tested.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::exists(dir, ec)) return wrong("the folder " + dir.string() + " does not exist");
  if (!fs::is_directory(dir, ec)) return wrong(dir.string() + " is not a folder");
  // Permissions alone do not tell (a read-only disk, or root): make a file there and remove it.
  std::string probe = (dir / ".packwarden-probe.XXXXXX").string();
  // mkstemp replaces the X characters in place, hence the writable string, and creates a new file,
  // so existing files stay untouched.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return wrong(std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckOutputPaths(const Options& options) {
  if (!options.reportPath.empty())
    if (auto e = Check("--report", options.reportPath)) return e;
  if (!options.recordPath.empty())
    if (auto e = Check("--record", options.recordPath)) return e;
  for (const ScreenshotRequest& shot : options.screenshots)
    if (auto e = Check("--screenshot", shot.path)) return e;
  return std::nullopt;
}

}  // namespace app
