#include <gtest/gtest.h>

#include "nrbf/game_save.h"
#include "nrbf/golden_files.h"
#include "nrbf/json.h"

namespace {

using nrbf_test::GoldenBytes;
using nrbf_test::GoldenText;

class GoldenTest : public testing::TestWithParam<const char*> {
 protected:
  std::string Name() const { return GetParam(); }
};

TEST_P(GoldenTest, WritingItsJsonGivesExactlyItsBytes) {
  const auto save = nrbf::FromJson(GoldenText(Name() + ".json"));
  EXPECT_EQ(nrbf::WriteGameSave(save, nrbf_test::kGoldenLibrary), GoldenBytes(Name() + ".dat"));
}

TEST_P(GoldenTest, ReadingItsBytesGivesExactlyItsJson) {
  EXPECT_EQ(nrbf::ToJson(nrbf::ReadGameSave(GoldenBytes(Name() + ".dat"))),
            GoldenText(Name() + ".json"));
}

TEST_P(GoldenTest, BytesAfterTheMessageEndAreIgnored) {
  auto bytes = GoldenBytes(Name() + ".dat");
  const auto expected = nrbf::ReadGameSave(bytes);
  // Another message, junk, and a lone MessageEnd byte: none of it may leak into the save.
  const auto other = GoldenBytes("mobs300.dat");
  bytes.insert(bytes.end(), other.begin(), other.end());
  bytes.insert(bytes.end(), {0xFF, 0x00, 0x0B});
  EXPECT_EQ(nrbf::ReadGameSave(bytes), expected);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, testing::ValuesIn(nrbf_test::kGoldenNames),
                         [](const auto& test) { return std::string(test.param); });

// A shorter save written in place over a longer one without truncating: the older file's tail
// follows the new message.
TEST(GoldenStaleTail, ShorterSaveOverLongerOneReadsAsTheShorter) {
  const auto full = GoldenBytes("full.dat");
  auto disk = GoldenBytes("mobs300.dat");
  ASSERT_GT(disk.size(), full.size());
  std::copy(full.begin(), full.end(), disk.begin());
  EXPECT_EQ(nrbf::ToJson(nrbf::ReadGameSave(disk)), GoldenText("full.json"));
}

}  // namespace
