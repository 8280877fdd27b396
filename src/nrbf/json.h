// The canonical JSON form of a save: what `packwarden-save dump` prints and `write` takes.
// Compact, keys in declaration order, null references as null, one trailing newline.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "nrbf/game_save.h"

namespace nrbf {

// Malformed JSON, or JSON that does not describe a save; the message names the path and what
// was expected there ("playerSave.items[2].level: expected a 32-bit integer, found string").
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Only `"`, `\` and U+0000..U+001F are escaped; everything else is copied as UTF-8.
std::string ToJson(const GameSave& save);

// Accepts keys in any order and any whitespace, but no unknown, missing or repeated key.
GameSave FromJson(std::string_view text);

}  // namespace nrbf
