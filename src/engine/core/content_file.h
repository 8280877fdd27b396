#pragma once
// Reading the files of the game's content. A content file may name other files (a map its
// tilesets, a tileset or a sheet its pictures); such a name must lead to a file inside the
// content folder, and every read is of a regular file of bounded size. So a map handed to the
// game cannot make it open a file elsewhere (`../../etc/passwd`, `/home/...`), a device
// (`/dev/zero`) or a pipe, and no file makes it read gigabytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The most a content file may hold: far above any map, sheet or definition of the game.
inline constexpr std::uintmax_t kMaxContentFileBytes = std::uintmax_t{16} << 20;

/// Where `named`, a path written in the content file `file` under `key`, leads: taken relative
/// to `dir` (the folder of that file) and normalised. Throws ContentError naming `file` and
/// `key` when the name is empty or absolute, when it leads out of `root` (by `..`, or through a
/// link), or when something that is not a regular file stands there. A file that does not exist
/// passes: whoever opens it says that it is missing.
[[nodiscard]] std::filesystem::path ResolveContentPath(const std::filesystem::path& root,
                                                       const std::filesystem::path& dir,
                                                       std::string_view named,
                                                       const std::string& file,
                                                       const std::string& key);

/// The bytes of the content file at `path`. Throws ContentError naming the file (and `key`,
/// when given) when it cannot be opened, is not a regular file, or holds more than `maxBytes`.
/// Never waits on a pipe.
[[nodiscard]] std::string ReadContentFile(const std::filesystem::path& path,
                                          const std::string& key = "",
                                          std::uintmax_t maxBytes = kMaxContentFileBytes);

}  // namespace engine
