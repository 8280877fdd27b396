#pragma once
// A path under the system's temporary folder that no other test process uses: ctest runs each
// test in a process of its own, many at once, and suites of two checkouts may run side by side.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

inline std::filesystem::path TempPath(std::string_view name) {
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "." + std::to_string(::getpid()));
}

}  // namespace testsupport
