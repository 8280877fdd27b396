#pragma once
// Names turned into integers once, so animator parameters and states compare by number.

#include <cstdint>
#include <string_view>

namespace engine {

/// 32-bit FNV-1a of the text, as a signed int.
constexpr int StringToHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace engine
