#pragma once
// The files a run will write (--report, --record, --screenshot), checked before the run starts,
// so that a typing mistake costs seconds rather than the whole run, and never the save.

#include <optional>
#include <string>

#include "app/options.h"

namespace app {

/// What is wrong with the first output path that cannot be written, naming its option and the
/// path; nothing when all can be. An output may not be a symbolic link nor lie in a data folder
/// (the run's or the default one), however the path reaches it. Creates and removes a probe file
/// in each folder.
std::optional<std::string> CheckOutputPaths(const Options& options);

}  // namespace app
