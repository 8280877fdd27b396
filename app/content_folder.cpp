/*
 * Resolves the content folder: a chosen path is accepted or refused outright, while an empty one
 * starts a search through ordered candidates where the first match wins.
 */
#include "app/content_folder.h"

#include <stdexcept>

#include <string>
#include <vector>
#include "engine/core/content_error.h"

namespace app {
namespace fs = std::filesystem;

fs::path FindContentFolder(const fs::path& chosen) {
  std::error_code ec;
  if (!chosen.empty()) {
    if (fs::is_directory(chosen, ec)) return fs::absolute(chosen);
    throw engine::ContentError(chosen.string(), "", "no such content folder (--content)");
  }
  std::vector<fs::path> candidates;
#ifdef __EMSCRIPTEN__
  candidates.push_back("/content");  // where the web build's page preloads it
#endif
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // For /opt/game/bin/app this adds /opt/game/bin/content, /opt/game/content and /opt/content,
  // nearest first.
  if (!ec)
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path())
      candidates.push_back(dir / "content");
  candidates.push_back(fs::path(PACKWARDEN_SOURCE_CONTENT));
  // Requiring a sounds or sprites subfolder passes over an unrelated directory that happens to be
  // called content.
  for (const fs::path& c : candidates)
    if (fs::is_directory(c / "sounds", ec) || fs::is_directory(c / "sprites", ec)) return c;
  std::string searched;
  for (const fs::path& c : candidates)
    searched += "\n  " + c.string();
  throw engine::ContentError("content", "", "no content folder found; looked in:" + searched);
}

}  // namespace app
