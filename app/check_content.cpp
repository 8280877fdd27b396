/*
 * Checks the folder in checkContent, or contentDir when that is unset, and turns an empty fault
 * list into exit code 0.
 */
#include "app/check_content.h"

#include <cstdio>

#include "app/content_folder.h"
#include "game/scene/content_check.h"

namespace app {

int PrintContentFaults(const Options& options) {
  const std::vector<std::string> faults =
      game::CheckContent(FindContentFolder(options.checkContent.value_or(options.contentDir)));
  for (const std::string& fault : faults)
    std::printf("%s\n", fault.c_str());
  std::fflush(stdout);
  return faults.empty() ? 0 : 2;
}

}  // namespace app
