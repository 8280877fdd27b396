// Whole-file reads of save files. Writing goes through engine::Storage::WriteAtomic.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace nrbf {

// Throws std::system_error naming the path when the file cannot be opened or read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace nrbf
