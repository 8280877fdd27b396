#pragma once
// The files a run will write (--report, --record, --screenshot), checked before the run starts,
// so that a typing mistake costs seconds rather than the whole run.

#include <optional>
#include <string>

#include "app/options.h"

namespace app {

/// What is wrong with the first output path that cannot be written, naming its option and the
/// path; nothing when all can be. Creates and removes a probe file in each folder.
std::optional<std::string> CheckOutputPaths(const Options& options);

}  // namespace app
