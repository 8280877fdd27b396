// Every input that ever made a fuzzer fail, kept under fuzz/regressions/TARGET/, replayed through
// the fuzzers' own entry points: each must now be refused with a clear error or accepted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

namespace fuzz {
void PrintTo(const Target& t, std::ostream* os) {
  *os << t.name;
}
}  // namespace fuzz

namespace {

class FuzzRegressions : public testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzRegressions, EveryKeptInputIsHandled) {
  const fs::path dir = fs::path(PW_FUZZ_REGRESSIONS) / GetParam().name;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    const std::vector<std::uint8_t> input = Read(entry.path());
    EXPECT_NO_THROW(GetParam().run(input)) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, testing::ValuesIn(fuzz::kTargets),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
