#pragma once
// Sprite sheets: a PNG with a JSON index of named rectangles.
//
//   {"image": "figures.png", "pixelsPerUnit": 16,
//    "sprites": {"hero_idle_0": {"x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.125]}}}
//
// x, y: pixels from the image's top-left corner; w, h: size in pixels; pivot: fractions of the
// rectangle from its bottom-left (optional, default the centre). Without a window the picture is
// decoded and checked as in the window, but sprites get no texture.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

class Window;

class SpriteLibrary {
 public:
  /// Adds every sprite of one sheet; a name that is already known is a content error.
  void LoadSheet(const std::filesystem::path& jsonPath, Window* window);
  /// Loads every "*.json" sheet of a folder, in name order.
  void LoadFolder(const std::filesystem::path& folder, Window* window);

  /// The sprite, or nullptr when there is none of that name.
  [[nodiscard]] std::shared_ptr<const Sprite> Find(std::string_view name) const;
  /// The sprite; throws ContentError naming it when missing.
  [[nodiscard]] std::shared_ptr<const Sprite> Get(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> Names() const;
  [[nodiscard]] size_t size() const { return sprites_.size(); }
  /// True when a loaded sheet is cut from a picture of this file name.
  [[nodiscard]] bool HasSheetOf(const std::filesystem::path& image) const;

 private:
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
  std::set<std::string, std::less<>> images_;  // file names of the sheets' pictures
};

}  // namespace engine
