#pragma once
// Where the game's content lives: the folder named on the command line, else the "content" folder
// of the installation (beside or above the executable), else the source tree it was built from.

#include <filesystem>

namespace app {

/// Throws ContentError naming the places searched when there is no content folder.
std::filesystem::path FindContentFolder(const std::filesystem::path& chosen);

}  // namespace app
