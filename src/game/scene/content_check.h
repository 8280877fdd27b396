#pragma once
// The content author's checker: reads a whole content folder as the game would at start, without
// a window or sound, and collects every fault instead of stopping at the first. Each fault is one
// line naming the file and the key or element, as the loaders word it.
//
// What is read: the sprite sheets (each with its picture), the animator controllers (their
// frames against the sheets), the definitions (one fault per broken file; icons and templates
// against the sheets and the figures; once every file reads, the definitions the game names), the
// maps (every `maps/*.tmj` and `*.tmx`, by name, with their tilesets, tiles and the tilesets'
// pictures; spawners against the unit definitions), the sounds and the settings. A fault that
// another one causes is left out where that is cheap to tell (a spawner naming a broken
// definition, a unit naming a broken controller); a sheet that does not load still leaves its
// sprites unknown to the controllers and definitions that name them.

#include <filesystem>
#include <string>
#include <vector>

namespace game {

/// Every fault of the content folder `content`, in a fixed order (sheets, controllers,
/// definitions, maps, sounds, settings; files in name order). Empty when the folder is sound.
[[nodiscard]] std::vector<std::string> CheckContent(const std::filesystem::path& content);

}  // namespace game
