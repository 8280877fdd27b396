#pragma once
// The entry points that fuzzing drives: each takes one input as the game would read it from a
// file and returns normally for any input the game refuses with a clear error. Anything else
// (a crash, a sanitizer report, an exception of another kind) is a finding. The fuzzers and the
// regression test of the normal suite both call these, so a kept input replays the same path.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

using Input = std::span<const std::uint8_t>;

/// A save file (gamesave.dat), decoded, printed as JSON, read back and written again.
void Save(Input data);
/// A Tiled map; after a line "//tileset", the rest is the external tileset "set.tsj" it may use.
void TiledMap(Input data);
/// One definition file, read as the definition loader reads the folder of definitions.
void Definition(Input data);
/// An animator controller file.
void Controller(Input data);
/// A recording of the player's input, as --replay reads it.
void Replay(Input data);
/// remote_config.json of the data folder, fetched and activated, every kind of value read.
void RemoteConfig(Input data);
/// prefs.json of the data folder, read, changed and written back.
void Prefs(Input data);
/// An art source: a palette; after a line "//art", one .art file drawn with it. Built into sheets
/// as the art tool builds them.
void ArtSource(Input data);
/// A sound file, decoded; what decodes is encoded and must decode to the same sound.
void Wav(Input data);
/// A picture file under a .png name, decoded as a headless run checks its sheets.
void Png(Input data);
/// A sprite sheet's index; after a line "//image", the bytes of the picture "sheet.png" it may
/// name.
void SpriteSheet(Input data);
/// The page's query string ("seed=3&autoplay"), turned into flags as the page turns it, then
/// read as the command line.
void Query(Input data);

struct Target {
  std::string_view name;
  void (*run)(Input);
};

inline constexpr Target kTargets[] = {{"save", Save},
                                      {"tiled_map", TiledMap},
                                      {"definition", Definition},
                                      {"controller", Controller},
                                      {"replay", Replay},
                                      {"remote_config", RemoteConfig},
                                      {"prefs", Prefs},
                                      {"art_source", ArtSource},
                                      {"wav", Wav},
                                      {"png", Png},
                                      {"sprite_sheet", SpriteSheet},
                                      {"query", Query}};

}  // namespace fuzz
