#pragma once
// Parsing the JSON of a content file. Every fault the parser can find (bad syntax, a number too
// large for a double, a nesting too deep) becomes a ContentError naming the file and, where the
// fault is in a value, the key that leads to it.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

/// Throws ContentError: "[file] json: not valid JSON: ..." for a syntax error (the message gives
/// line and column), "[file] key.path: ..." for a value that cannot be read.
nlohmann::json ParseContentJson(std::string_view text, const std::string& file);

/// A library message without its "[json.exception.parse_error.101] " tag.
std::string WithoutJsonTag(std::string message);

}  // namespace engine
