#pragma once
// Numbers as text, the same on every platform the game is built for.

#include <string>

namespace engine {

/// The shortest text that reads back as the same float ("1.5", "0.1", "1e+20").
[[nodiscard]] std::string ShortestText(float value);

}  // namespace engine
