// Whole-file reads and crash-safe replacement, for anything that stores a save on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace nrbf {

// Throws std::system_error naming the path when the file cannot be opened or read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk, then renames it over
// `path`, so a crash or a full disk at any point leaves either the old file or the new one,
// never a mix. The result holds exactly `bytes`: no stale tail of a longer earlier file.
// Throws std::system_error; the temporary file is removed on failure.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace nrbf
