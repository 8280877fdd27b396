#pragma once
// Parsing the JSON of a content file. Every fault the parser can find (bad syntax, a number too
// large for a double, a nesting too deep) becomes a ContentError naming the file and, where the
// fault is in a value, the key that leads to it.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Throws ContentError: "[file] json: not valid JSON: ..." for a syntax error (the message gives
/// line and column), "[file] key.path: ..." for a value that cannot be read.
nlohmann::json ParseContentJson(std::string_view text, const std::string& file);

/// The JSON of a content file, as ParseContentJson reads it; nothing when there is no file that
/// can be opened (for files that the content may leave out).
std::optional<nlohmann::json> ReadContentJsonFile(const std::filesystem::path& path);

/// A library message without its "[json.exception.parse_error.101] " tag.
std::string WithoutJsonTag(std::string message);

}  // namespace engine
