/*
 * Turns JSON sheet indexes into sprites that are looked up by name. Loading a folder runs the
 * single-sheet load on each index in it, which checks the header, gets the picture's size, then
 * checks each rectangle against that size before adding its sprite. The sprites of a sheet share
 * one texture, or have none without a window. Lookups read the same map that loading fills, so a
 * sheet must be loaded before its names can be found.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/content_error.h"
#include "engine/core/content_file.h"
#include "engine/core/content_json.h"
#include "engine/render/texture.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int IntField(const json& j, const char* key, const std::string& file, const std::string& where) {
  // The presence test comes first because operator[] on a const json must not be given a missing
  // key. A number written as 16.0 is refused too, since it is not stored as an integer.
  if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<int>() < 0)
    throw ContentError(file, where + "." + key, "expected a whole number >= 0");
  return j[key].get<int>();
}

}  // namespace

// Sprites are added one by one, so when an entry throws, those added before it stay in the
// library.
void SpriteLibrary::LoadSheet(const fs::path& jsonPath, Window* window) {
  const std::string file = jsonPath.string();
  std::error_code ec;
  if (!fs::exists(jsonPath, ec)) throw ContentError(file, "", "cannot open the sheet index");
  json doc = ReadContentJson(jsonPath);
  if (!doc.contains("image") || !doc["image"].is_string())
    throw ContentError(file, "image", "expected the file name of the sheet's PNG");
  if (!doc.contains("sprites") || !doc["sprites"].is_object())
    throw ContentError(file, "sprites", "expected an object of named rectangles");
  float ppu = 16;
  if (doc.contains("pixelsPerUnit")) {
    // Zero is refused because sprite sizes are divided by this value.
    if (!doc["pixelsPerUnit"].is_number() || doc["pixelsPerUnit"].get<float>() <= 0)
      throw ContentError(file, "pixelsPerUnit", "expected a number > 0");
    ppu = doc["pixelsPerUnit"].get<float>();
  }

  // Headless runs decode the picture too, so that a sheet that would fail in the window fails
  // here as well; only the texture is left out.
  std::shared_ptr<const Texture> texture;
  // The picture lies beside its index, or below it.
  const fs::path image = ResolveContentPath(jsonPath.parent_path(), jsonPath.parent_path(),
                                            doc["image"].get<std::string>(), file, "image");
  std::int64_t imageW = 0, imageH = 0;
  if (window) {
    auto t = Texture::Load(*window, image);
    // The size is read before the move below, which leaves t empty.
    imageW = t->width();
    imageH = t->height();
    texture = std::move(t);
  } else {
    std::tie(imageW, imageH) = Texture::DecodeSize(image);
  }
  // Only the file name is kept, so HasSheetOf matches whatever folder it is asked with.
  images_.insert(image.filename().string());

  for (const auto& [name, r] : doc["sprites"].items()) {
    const std::string where = "sprites." + name;
    if (!r.is_object()) throw ContentError(file, where, "expected {x, y, w, h}");
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = texture;
    s->x = IntField(r, "x", file, where);
    s->y = IntField(r, "y", file, where);
    s->width = IntField(r, "w", file, where);
    s->height = IntField(r, "h", file, where);
    s->pixelsPerUnit = ppu;
    if (r.contains("pivot")) {
      const json& p = r["pivot"];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        throw ContentError(file, where + ".pivot", "expected [x, y]");
      s->pivot = {p[0].get<float>(), p[1].get<float>()};
    }
    if (r.contains("poses")) {
      const json& poses = r["poses"];
      if (!poses.is_object()) throw ContentError(file, where + ".poses", "expected an object");
      for (const auto& [anchor, p] : poses.items()) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
            !p[2].is_number())
          throw ContentError(file, where + ".poses." + anchor, "expected [x, y, degrees]");
        s->poses.push_back({anchor, {p[0].get<float>(), p[1].get<float>()}, p[2].get<float>()});
      }
    }
    // Widened to 64 bits before adding, as two large ints could overflow. The far edge may touch
    // the border: in an image 64 wide, x 48 with w 16 gives 64 and passes, while w 17 gives 65 and
    // throws.
    if (std::int64_t{s->x} + s->width > imageW || std::int64_t{s->y} + s->height > imageH)
      throw ContentError(file, where, "rectangle lies outside the image");
    // Names are shared by all sheets, and emplace leaves the sprite already there untouched.
    if (!sprites_.emplace(name, std::move(s)).second)
      throw ContentError(file, where, "a sprite of this name is already loaded");
  }
}

void SpriteLibrary::LoadFolder(const fs::path& folder, Window* window) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw ContentError(folder.string(), "", "no such folder");
  std::vector<fs::path> sheets;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".json") sheets.push_back(entry.path());
  // Directory iteration has no set order; sorting makes the same sheet report a duplicate name on
  // every run.
  std::sort(sheets.begin(), sheets.end());
  for (const auto& p : sheets)
    LoadSheet(p, window);
}

std::shared_ptr<const Sprite> SpriteLibrary::Find(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<const Sprite> SpriteLibrary::Get(std::string_view name) const {
  if (auto s = Find(name)) return s;
  throw ContentError("sprites", std::string(name), "no sprite of this name in any sheet");
}

bool SpriteLibrary::HasSheetOf(const fs::path& image) const {
  return images_.contains(image.filename().string());
}

std::vector<std::string> SpriteLibrary::Names() const {
  std::vector<std::string> out;
  // The map is ordered by key, so the names come out sorted.
  for (const auto& [name, s] : sprites_)
    out.push_back(name);
  return out;
}

}  // namespace engine
