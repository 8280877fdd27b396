// The reference serializer's files, copied from the shared folder so the suite runs on a clean
// checkout.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf_test {

// Library display name the golden files were written under.
inline constexpr std::string_view kGoldenLibrary =
    "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline constexpr const char* kGoldenNames[] = {"new", "full", "nulls", "mobs300"};

inline std::string GoldenText(const std::string& file) {
  std::ifstream in(std::string(NRBF_GOLDEN_DIR) + "/" + file, std::ios::binary);
  if (!in) throw std::runtime_error("missing golden file " + file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> GoldenBytes(const std::string& file) {
  const std::string text = GoldenText(file);
  return {text.begin(), text.end()};
}

}  // namespace nrbf_test
