#pragma once
// A persistent data folder of the running test's own, set before a game scene looks for a save
// there, and removed with the test: no test sees another's save.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/storage.h"

namespace testsupport {

struct TestDataRoot {
  TestDataRoot() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("pw_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    // A name of this process's own: another run of the same test at the same time (a second
    // ctest on the machine) must not share, or remove, this one's folder.
    std::string path = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
    if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("cannot make " + path);
    root = path;
    engine::Storage::SetRoot(root);
  }
  ~TestDataRoot() {
    engine::Storage::SetRoot({});
    std::filesystem::remove_all(root);
  }
  TestDataRoot(const TestDataRoot&) = delete;
  TestDataRoot& operator=(const TestDataRoot&) = delete;

  std::filesystem::path root;
};

}  // namespace testsupport
