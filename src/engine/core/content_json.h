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

/// The JSON object of the content file at `path`: the one way every loader reads a content file.
/// The bytes are read as ReadContentFile reads them (a regular file of bounded size; `key`, when
/// given, is named in that error) and parsed as ParseContentJson parses them; a file that is not
/// a JSON object at the top ("[file] json: expected a JSON object, found an array") is refused
/// too, since every content file of the game is one.
nlohmann::json ReadContentJson(const std::filesystem::path& path, const std::string& key = "");

/// As ReadContentJson; nothing when there is no file at `path` (for files that the content may
/// leave out).
std::optional<nlohmann::json> ReadContentJsonFile(const std::filesystem::path& path);

/// A library message without its "[json.exception.parse_error.101] " tag.
std::string WithoutJsonTag(std::string message);

}  // namespace engine
