// Damaged files of every shape must decode or fail with FormatError: never crash, hang or throw
// anything else. Runs under the sanitizer build too, which is where it earns its keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "nrbf/format.h"
#include "nrbf/game_save.h"
#include "nrbf/golden_files.h"
#include "nrbf/json.h"

namespace {

// Whatever decodes must also be a save we can print and write back to the same content.
void ExpectValueOrFormatError(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  try {
    const nrbf::GameSave save = nrbf::ReadGameSave(bytes);
    EXPECT_FALSE(nrbf::ToJson(save).empty()) << what;
    EXPECT_EQ(nrbf::ReadGameSave(nrbf::WriteGameSave(save)), save) << what;
  } catch (const nrbf::FormatError& e) {
    EXPECT_NE(std::string(e.what()), "") << what;
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": unexpected " << typeid(e).name() << ": " << e.what();
  }
}

// No proper prefix holds MessageEnd, so none may decode.
class Truncation : public testing::TestWithParam<const char*> {};

TEST_P(Truncation, EveryPrefixFails) {
  const auto bytes = nrbf_test::GoldenBytes(std::string(GetParam()) + ".dat");
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<std::uint8_t> cut(bytes.begin(),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(nrbf::ReadGameSave(cut), nrbf::FormatError) << "cut at " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Robustness, Truncation, testing::ValuesIn(nrbf_test::kGoldenNames),
                         [](const auto& test) { return std::string(test.param); });

TEST(Robustness, RandomByteDamage) {
  std::mt19937 rng(20240611);
  std::vector<std::vector<std::uint8_t>> goldens;
  for (const char* name : nrbf_test::kGoldenNames) {
    goldens.push_back(nrbf_test::GoldenBytes(std::string(name) + ".dat"));
  }
  for (int round = 0; round < 4000; ++round) {
    auto bytes = goldens[static_cast<std::size_t>(round) % goldens.size()];
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) {
      const std::size_t at = rng() % bytes.size();
      // Half the time a small change to a count or id, else any byte.
      bytes[at] = rng() % 2 ? static_cast<std::uint8_t>(bytes[at] + 1 + rng() % 3)
                            : static_cast<std::uint8_t>(rng());
    }
    if (rng() % 8 == 0) bytes.resize(rng() % bytes.size());
    ExpectValueOrFormatError(bytes, "round " + std::to_string(round));
  }
}

// A fuzzed save once named a class of 27 000 bytes in its error: a line nobody can read.
TEST(Robustness, AHugeNameInAnErrorIsCut) {
  std::vector<std::uint8_t> bytes = nrbf_test::GoldenBytes("new.dat");
  const std::string name = "Client.GameSave";
  // Byte by byte: GCC 12 at -O3 warns falsely about inserting a string's range into bytes.
  auto append = [](std::vector<std::uint8_t>& to, const std::string& text) {
    for (const char c : text)
      to.push_back(static_cast<std::uint8_t>(c));
  };
  std::vector<std::uint8_t> prefixed = {static_cast<std::uint8_t>(name.size())};
  append(prefixed, name);
  const auto at = std::search(bytes.begin(), bytes.end(), prefixed.begin(), prefixed.end());
  ASSERT_NE(at, bytes.end());
  // The same name followed by 27 000 more bytes, with its length prefix to match.
  constexpr std::size_t kLong = 27000;
  std::vector<std::uint8_t> longer;
  for (std::size_t v = kLong;; v >>= 7) {
    longer.push_back(static_cast<std::uint8_t>((v & 0x7F) | (v > 0x7F ? 0x80 : 0)));
    if (v <= 0x7F) break;
  }
  append(longer, name);
  longer.resize(longer.size() + kLong - name.size(), 'x');
  const auto offset = at - bytes.begin();
  bytes.erase(at, at + static_cast<std::ptrdiff_t>(prefixed.size()));
  bytes.insert(bytes.begin() + offset, longer.begin(), longer.end());
  try {
    (void)nrbf::ReadGameSave(bytes);
    FAIL() << "accepted";
  } catch (const nrbf::FormatError& e) {
    EXPECT_LT(std::string(e.what()).size(), 400u) << std::string(e.what()).substr(0, 400);
    EXPECT_NE(std::string(e.what()).find("more bytes"), std::string::npos);
  }
}

}  // namespace
