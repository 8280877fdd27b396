#pragma once
// A mistake in the game's content (a definition, a map, a sprite sheet) that its author can fix.
// The message names the file and the key: "[file] key: what is wrong".

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& key, const std::string& what)
      : std::runtime_error("[" + file + "] " + (key.empty() ? "" : key + ": ") + what) {}
};

}  // namespace engine
