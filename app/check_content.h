#pragma once
// `packwarden --check-content [DIR]`: every fault of a content folder, one line each on stdout,
// nothing when there is none. No window and no sound.

#include "app/options.h"

namespace app {

/// 2 when the content has a fault, else 0.
int PrintContentFaults(const Options& options);

}  // namespace app
