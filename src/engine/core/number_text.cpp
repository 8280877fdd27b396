#include "engine/core/number_text.h"

#include <fmt/format.h>

#include <charconv>

namespace engine {

std::string ShortestText(float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
#else
  // The web build's standard library has no floating-point to_chars; fmt writes the same
  // shortest digits, in plain notation wherever the game's numbers lie.
  return fmt::format("{}", value);
#endif
}

}  // namespace engine
