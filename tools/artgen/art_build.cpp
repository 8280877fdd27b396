/*
 * Turns parsed art sources into packed sheets with pixels, and writes sheets and figure
 * controllers as JSON text. Build() names the frames of every clip, adds sprites for copied
 * figures, and refuses duplicate names before a Resolver works out each grid from its base, poses
 * and steps. Sprites are then packed in declaration order and sheets in name order, so the same
 * parsed art gives the same layout. Faults in the sources are thrown as ArtError with the place to
 * blame. SheetJson() and ControllerJson() format what Build() returned and rely on its checks.
 */
#include "art_build.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace artgen {
namespace {

using nlohmann::ordered_json;

constexpr int kPadding = 1;  // clear pixels between sprites, so no neighbour bleeds in
// Clip names as the sources write them, each with the state name that the controller uses. Build()
// refuses a clip that is not listed here.
constexpr std::array<std::pair<const char*, const char*>, 4> kStates = {
    {{"idle", "Idle"}, {"walk", "Walk"}, {"attack", "Attack"}, {"die", "Die"}}};

std::string Line(const Where& w) {
  return w.file + ":" + std::to_string(w.line);
}

// A sprite after its base, poses and steps are applied, with at most one pose per anchor. Poses
// stay as written until Place(), which needs the final grid size.
struct Resolved {
  Grid grid;
  std::array<double, 2> pivot{0.5, 0.5};
  std::vector<PoseSource> poses;
};

// The anchor's origin and turn: a turn by `degrees` about the pixel's middle, then the move.
Pose Place(const PoseSource& p, const Resolved& r) {
  // Sources count pixels from the top left with y down, while the result is in pixels from the
  // pivot with y up. In a 16x16 sprite with pivot (0.5, 0.125), the middle of pixel (10, 5) is at
  // cx = 10.5 - 8 = 2.5 and cy = 16 - 5 - 0.5 - 2 = 8.5. Without a given pixel the turn is about
  // the pivot itself, at (0, 0).
  const double w = r.grid.width, h = r.grid.height;
  const double cx = p.about ? p.px + 0.5 - r.pivot[0] * w : 0;
  const double cy = p.about ? h - p.py - 0.5 - r.pivot[1] * h : 0;
  const double a = p.degrees * 3.14159265358979323846 / 180;
  // The given point after a turn about the pivot, counter-clockwise for positive degrees: (2.5,
  // 8.5) turned by 90 becomes (-8.5, 2.5).
  const double rx = std::cos(a) * cx - std::sin(a) * cy;
  const double ry = std::sin(a) * cx + std::cos(a) * cy;
  // Two decimals and no negative zero: the same text on every machine.
  auto tidy = [](double v) {
    const double t = std::round(v * 100) / 100;
    // Rounding -0.004 gives negative zero, which equals 0 but would be written as -0.0.
    return t == 0 ? 0.0 : t;
  };
  // Subtracting the turned point makes up for its swing about the pivot, so that it stays in place
  // and only dx and dy move it. The example gives 2.5 + 8.5 = 11 and 8.5 - 2.5 = 6 for a move of
  // zero.
  return {p.anchor, tidy(cx - rx + p.dx), tidy(cy - ry + p.dy), p.degrees};
}

// Resolves sprites on demand, so a sprite may build on one defined later or in another file.
class Resolver {
 public:
  // Keeps references to both arguments, and positions into the sprite list, so neither may change
  // or go away while the resolver is in use.
  Resolver(const ArtSource& art, const std::vector<SpriteSource>& sprites)
      : art_(art), sprites_(sprites) {
    for (size_t i = 0; i < sprites_.size(); ++i)
      index_[sprites_[i].name] = i;
  }

  // The place in `from` is blamed only when the name is unknown. The returned reference stays
  // valid while more sprites are resolved, because std::map does not move its entries; Build()
  // holds on to a figure's first grid this way.
  const Resolved& Get(const std::string& name, const Where& from) {
    const auto it = index_.find(name);
    if (it == index_.end()) throw ArtError(At(from, "no sprite named '" + name + "'"));
    const size_t i = it->second;
    if (auto done = cache_.find(i); done != cache_.end()) return done->second;
    const SpriteSource& s = sprites_[i];
    // busy_ holds the sprites on the current chain of calls. With x = y and y = x, Get(x) asks for
    // y, which asks for x while it is still marked. Sprites laid over one another are covered too,
    // since Apply() runs before the mark is removed.
    if (busy_.count(i)) throw ArtError(At(s.where, "sprite " + name + " is built from itself"));
    busy_.insert(i);
    Resolved r;
    if (s.drawn) {
      r.grid = s.grid;
      r.pivot = s.pivot;
    } else {
      // A copy, because the steps below change the grid in place and the cached base must stay as
      // it is. Pivot and poses are inherited along with it.
      r = Get(s.base, s.where);
      if (s.pivotGiven) r.pivot = s.pivot;
    }
    // A pose replaces the inherited one for the same anchor and leaves the others alone.
    for (const PoseSource& p : s.poses) {
      std::erase_if(r.poses, [&](const PoseSource& q) { return q.anchor == p.anchor; });
      r.poses.push_back(p);
    }
    // Steps run in the order they are written, and order matters: a shift before a mirror gives a
    // different picture than one after it. They change only the grid, so a pivot, being a
    // fraction, then applies to the new size.
    for (const Op& op : s.ops)
      Apply(op, r.grid, s.where);
    busy_.erase(i);
    return cache_.emplace(i, std::move(r)).first->second;
  }

 private:
  void Apply(const Op& op, Grid& g, const Where& w) {
    const char clear = art_.palette.Clear();
    switch (op.kind) {
      case Op::Kind::Recolour: {
        const std::vector<std::pair<char, char>>* pairs = &op.pairs;
        if (!op.map.empty()) {
          auto it = art_.maps.find(op.map);
          if (it == art_.maps.end()) throw ArtError(At(w, "no map named '" + op.map + "'"));
          pairs = &it->second;
        }
        // Each cell is changed at most once, by the first pair that matches. This lets a>b and b>a
        // swap two colours; without the break an 'a' would turn into 'b' and straight back.
        for (char& c : g.cells) {
          for (const auto& [from, to] : *pairs) {
            if (c == from) {
              c = to;
              break;
            }
          }
        }
        break;
      }
      case Op::Kind::FlipX:
        for (int y = 0; y < g.height; ++y)
          std::reverse(g.cells.begin() + y * g.width, g.cells.begin() + (y + 1) * g.width);
        break;
      // Built in a second grid, since writing in place would overwrite rows that are still to be
      // read.
      case Op::Kind::FlipY: {
        Grid out = g;
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x)
            out.Set(x, y, g.At(x, g.height - 1 - y));
        g = std::move(out);
        break;
      }
      // Doubles the width and puts the mirror image on the right: "ab" becomes "abba", with the
      // middle column twice.
      case Op::Kind::MirrorX: {
        Grid out{g.width * 2, g.height, std::string(g.cells.size() * 2, clear)};
        for (int y = 0; y < g.height; ++y) {
          for (int x = 0; x < g.width; ++x) {
            out.Set(x, y, g.At(x, y));
            out.Set(out.width - 1 - x, y, g.At(x, y));
          }
        }
        g = std::move(out);
        break;
      }
      // Doubles the height in the same way, with the mirror image below.
      case Op::Kind::MirrorY: {
        Grid out{g.width, g.height * 2, std::string(g.cells.size() * 2, clear)};
        for (int y = 0; y < g.height; ++y) {
          for (int x = 0; x < g.width; ++x) {
            out.Set(x, y, g.At(x, y));
            out.Set(x, out.height - 1 - y, g.At(x, y));
          }
        }
        g = std::move(out);
        break;
      }
      // Keeps the size. Positive values move right and down, cells pushed over an edge are lost,
      // and clear cells fill the space: "ab" shifted by 1 0 becomes ".a".
      case Op::Kind::Shift: {
        Grid out{g.width, g.height, std::string(g.cells.size(), clear)};
        for (int y = 0; y < g.height; ++y) {
          for (int x = 0; x < g.width; ++x) {
            const int tx = x + op.dx, ty = y + op.dy;
            if (tx >= 0 && ty >= 0 && tx < g.width && ty < g.height) out.Set(tx, ty, g.At(x, y));
          }
        }
        g = std::move(out);
        break;
      }
      // Here dx and dy are the columns added on the left and the rows added on top. A 2x1 grid
      // with 1 left, 0 on top, 2 right and 1 below becomes 5x2.
      case Op::Kind::Pad: {
        Grid out{g.width + op.dx + op.right, g.height + op.dy + op.bottom, {}};
        out.cells.assign(static_cast<size_t>(out.width * out.height), clear);
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x)
            out.Set(x + op.dx, y + op.dy, g.At(x, y));
        g = std::move(out);
        break;
      }
      // Draws another finished sprite on top of this one. Transparent cells let the picture below
      // show through, parts beyond the edge are cut off, and the other sprite's poses are not
      // taken over.
      case Op::Kind::Over: {
        const Grid top = Get(op.sprite, w).grid;  // a copy: the cache may grow meanwhile
        for (int y = 0; y < top.height; ++y) {
          for (int x = 0; x < top.width; ++x) {
            const int tx = x + op.dx, ty = y + op.dy;
            const char c = top.At(x, y);
            if (tx >= 0 && ty >= 0 && tx < g.width && ty < g.height && !art_.palette.Transparent(c))
              g.Set(tx, ty, c);
          }
        }
        break;
      }
    }
  }

  const ArtSource& art_;
  const std::vector<SpriteSource>& sprites_;
  std::map<std::string, size_t> index_;
  std::map<size_t, Resolved> cache_;
  std::set<size_t> busy_;
};

const FigureSource* FindFigure(const ArtSource& art, const std::string& name) {
  for (const auto& f : art.figures) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// The clips of a figure, following copies back to the drawn figure.
std::vector<ClipSource> ClipsOf(const ArtSource& art, const FigureSource& f, int depth = 0) {
  if (f.base.empty()) return f.clips;
  const FigureSource* base = FindFigure(art, f.base);
  if (!base) throw ArtError(At(f.where, "figure " + f.name + ": no figure named '" + f.base + "'"));
  // A chain without a loop visits each figure at most once, so its depth stays below the number of
  // figures. Going beyond that number proves a loop.
  if (depth > static_cast<int>(art.figures.size()))
    throw ArtError(At(f.where, "figure " + f.name + " is copied from itself"));
  return ClipsOf(art, *base, depth + 1);
}

// Copies clear cells as well and checks no bounds. It depends on Build() having refused sprites
// that are too wide and having sized the sheet to hold every shelf.
void Blit(Sheet& sheet, const PackedSprite& s, const Palette& palette) {
  for (int y = 0; y < s.grid.height; ++y) {
    for (int x = 0; x < s.grid.width; ++x) {
      sheet.pixels[static_cast<size_t>((s.y + y) * sheet.width + s.x + x)] =
          palette.colours.at(s.grid.At(x, y));
    }
  }
}

// The JSON library writes the shortest text that reads back as the same value, whatever the
// locale; a zero comes out as 0.0.
std::string Number(double v) {
  return ordered_json(v).dump();
}

}  // namespace

// Returns null for an unknown name and also for a part, since parts are not packed. The pointer is
// valid only while the sheets stay unchanged.
const PackedSprite* Built::Find(const std::string& name) const {
  for (const auto& sheet : sheets) {
    for (const auto& s : sheet.sprites) {
      if (s.name == name) return &s;
    }
  }
  return nullptr;
}

// Works on copies and throws at the first fault, so a caller gets either a complete result or
// none.
Built Build(const ArtSource& art) {
  // Copied figures add a frame per frame of their base, at the place they were declared.
  std::vector<std::vector<SpriteSource>> inserts(art.sprites.size() + 1);
  std::vector<Figure> figures;
  for (const FigureSource& f : art.figures) {
    Figure out{f.name, f.sheet, {}};
    for (const ClipSource& c : ClipsOf(art, f)) {
      const auto state = std::find_if(kStates.begin(), kStates.end(),
                                      [&](const auto& s) { return c.name == s.first; });
      if (state == kStates.end())
        throw ArtError(At(c.where, "clip " + c.name + ": expected idle, walk, attack or die"));
      if (c.frames.empty())
        throw ArtError(At(c.where, "clip " + c.name + " of " + f.name + " has no frames"));
      Clip clip{f.name + "_" + c.name, state->second, c.fps, c.loop, {}};
      for (size_t i = 0; i < c.frames.size(); ++i) {
        const std::string frame = clip.name + "_" + std::to_string(i);
        clip.frames.push_back(frame);
        // The frames of a drawn figure are already among the art's sprites; only copies need new
        // ones.
        if (f.base.empty()) continue;
        SpriteSource s;
        s.name = frame;
        s.sheet = f.sheet;
        s.where = f.where;
        // Frame i of a copy builds on frame i of the same clip: slime_red_idle_0 takes
        // slime_idle_0 and applies the copy's steps. The base may itself be a copy, which the
        // resolver follows.
        s.base = f.base + "_" + c.name + "_" + std::to_string(i);
        s.ops = f.ops;
        // The index names the sprite before which the frames go. The extra slot at the end serves
        // a figure declared after the last sprite.
        inserts[f.spriteIndex].push_back(std::move(s));
      }
      out.clips.push_back(std::move(clip));
    }
    // The controller starts in Idle, and Walk and Attack return to it.
    if (std::none_of(out.clips.begin(), out.clips.end(),
                     [](const Clip& c) { return c.state == "Idle"; }))
      throw ArtError(At(f.where, "figure " + f.name + " needs an idle clip"));
    figures.push_back(std::move(out));
  }

  std::vector<SpriteSource> sprites;
  // Runs one step past the last sprite to pick up that extra slot.
  for (size_t i = 0; i <= art.sprites.size(); ++i) {
    for (auto& s : inserts[i])
      sprites.push_back(std::move(s));
    if (i < art.sprites.size()) sprites.push_back(art.sprites[i]);
  }
  // Holds pointers into sprites, which must not grow from here on.
  std::map<std::string, const SpriteSource*> byName;
  for (const auto& s : sprites) {
    // Must come before the resolver, whose index would silently keep the later of two sprites with
    // one name.
    if (auto [it, fresh] = byName.emplace(s.name, &s); !fresh)
      throw ArtError(
          At(s.where, "sprite " + s.name + " is already defined at " + Line(it->second->where)));
  }

  // Each figure's frames share one size, so that its pivot stays put from frame to frame.
  Resolver resolver(art, sprites);
  std::map<std::string, std::string> firstFrameOf;
  for (const Figure& f : figures) {
    // Taking the first clip and frame is valid because figures without an idle clip and clips
    // without frames were refused above.
    const Where& where = byName.at(f.clips[0].frames[0])->where;
    const Grid& first = resolver.Get(f.clips[0].frames[0], where).grid;
    for (const Clip& c : f.clips) {
      for (const auto& frame : c.frames) {
        const Grid& g = resolver.Get(frame, where).grid;
        if (g.width != first.width || g.height != first.height)
          throw ArtError(At(byName.at(frame)->where,
                            frame + " is " + std::to_string(g.width) + "x" +
                                std::to_string(g.height) + ", the figure's first frame " +
                                std::to_string(first.width) + "x" + std::to_string(first.height)));
      }
    }
    firstFrameOf[f.clips[0].frames[0]] = f.name;
  }
  std::map<std::string, std::string> lastFrameOf;
  for (const Figure& f : figures)
    lastFrameOf[f.clips.back().frames.back()] = f.name;

  Built built;
  built.palette = art.palette;
  // A sorted copy, so that the order of the sheets does not depend on where they were declared.
  std::vector<SheetSource> sheetSources = art.sheets;
  std::sort(sheetSources.begin(), sheetSources.end(),
            [](const SheetSource& a, const SheetSource& b) { return a.name < b.name; });
  for (const SheetSource& src : sheetSources) {
    Sheet sheet;
    sheet.name = src.name;
    sheet.width = src.width;
    // Shelf packing in declaration order; every figure gets shelves of its own.
    int x = 0, y = 0, shelf = 0;
    // Does nothing on an empty shelf, so closing one after a figure's last frame and again before
    // the next figure's first leaves no blank row.
    auto newShelf = [&] {
      if (x == 0) return;
      y += shelf + kPadding;
      x = 0;
      shelf = 0;
    };
    for (const auto& s : sprites) {
      // Parts are there for other sprites to build on and get no place in a sheet.
      if (s.part || s.sheet != src.name) continue;
      const Resolved& r = resolver.Get(s.name, s.where);
      // A new shelf cannot help such a sprite, and Blit() would run over into the next pixel row.
      if (r.grid.width > sheet.width)
        throw ArtError(At(s.where, "sprite " + s.name + " is wider than sheet " + sheet.name));
      if (firstFrameOf.count(s.name)) newShelf();
      // In a sheet 64 wide, sprites of 16 go to x = 0, 17 and 34; the next would end at 51 + 16 =
      // 67 and starts a new shelf. No padding is needed after the last one, so a sprite may end
      // exactly at the edge.
      if (x > 0 && x + r.grid.width > sheet.width) newShelf();
      std::vector<Pose> poses;
      for (const PoseSource& p : r.poses)
        poses.push_back(Place(p, r));
      sheet.sprites.push_back({s.name, r.grid, r.pivot, std::move(poses), x, y});
      x += r.grid.width + kPadding;
      shelf = std::max(shelf, r.grid.height);
      if (lastFrameOf.count(s.name)) newShelf();
    }
    if (sheet.sprites.empty())
      throw ArtError(At(src.where, "sheet " + sheet.name + " has no sprites"));
    sheet.height = y + shelf;
    // Closing a shelf already added its height and padding to y. One closed shelf of 16 gives y =
    // 17 and shelf = 0, so the height is 17 - 1 = 16.
    if (x == 0) sheet.height -= kPadding;  // the last shelf was closed
    sheet.pixels.assign(static_cast<size_t>(sheet.width * sheet.height), Rgba{});
    for (const auto& s : sheet.sprites)
      Blit(sheet, s, art.palette);
    built.sheets.push_back(std::move(sheet));
  }
  built.figures = std::move(figures);
  return built;
}

// The text is put together by hand to keep each sprite on one line, in packing order. A sprite
// without poses gets no "poses" key.
std::string SheetJson(const Sheet& sheet) {
  std::string out =
      "{\"image\": \"" + sheet.name + ".png\", \"pixelsPerUnit\": 16,\n \"sprites\": {";
  for (size_t i = 0; i < sheet.sprites.size(); ++i) {
    const PackedSprite& s = sheet.sprites[i];
    out += i == 0 ? "\n  " : ",\n  ";
    out += "\"" + s.name + "\": {\"x\": " + std::to_string(s.x) +
           ", \"y\": " + std::to_string(s.y) + ", \"w\": " + std::to_string(s.grid.width) +
           ", \"h\": " + std::to_string(s.grid.height) + ", \"pivot\": [" + Number(s.pivot[0]) +
           ", " + Number(s.pivot[1]) + "]";
    if (!s.poses.empty()) {
      out += ", \"poses\": {";
      for (size_t k = 0; k < s.poses.size(); ++k) {
        const Pose& p = s.poses[k];
        out += (k ? ", \"" : "\"") + p.anchor + "\": [" + Number(p.x) + ", " + Number(p.y) + ", " +
               Number(p.degrees) + "]";
      }
      out += "}";
    }
    out += "}";
  }
  out += "}}\n";
  return out;
}

// Every figure gets the same parameters, whatever clips it has, but transitions only between
// states that exist. The ordered JSON type keeps keys in the order they are set, so the text is
// stable.
std::string ControllerJson(const Figure& figure) {
  ordered_json doc;
  auto param = [](const char* name, const char* type, std::optional<int> def) {
    ordered_json p;
    p["name"] = name;
    p["type"] = type;
    if (def) p["default"] = *def;
    return p;
  };
  doc["parameters"] = ordered_json::array(
      {param("MoveSpeed", "float", 0), param("AttackType", "float", 0),
       param("AttackSpeed", "float", 1), param("AttackClip", "float", 0),
       param("Attack", "trigger", std::nullopt), param("Die", "trigger", std::nullopt)});

  auto has = [&](const std::string& state) {
    return std::any_of(figure.clips.begin(), figure.clips.end(),
                       [&](const Clip& c) { return c.state == state; });
  };
  ordered_json clips = ordered_json::array();
  ordered_json states = ordered_json::array();
  for (const Clip& c : figure.clips) {
    ordered_json events = ordered_json::array();
    // The "Die" event at the very end is what removes a dead unit's figure.
    if (c.state == "Die") events.push_back({{"time", c.Length()}, {"name", "Die"}});
    clips.push_back({{"name", c.name},
                     {"frames", c.frames},
                     {"fps", c.fps},
                     {"loop", c.loop},
                     {"events", std::move(events)}});
    ordered_json state = {{"name", c.state}, {"clip", c.name}};
    // No other state is tied to a speed parameter.
    if (c.state == "Attack") state["speedParameter"] = "AttackSpeed";
    states.push_back(std::move(state));
  }
  auto condition = [](const char* parameter, const char* mode, std::optional<double> threshold) {
    ordered_json c = {{"parameter", parameter}, {"mode", mode}};
    if (threshold) c["threshold"] = *threshold;
    // Conditions are a list in the controller format, so even a single one is wrapped in an array.
    return ordered_json::array({c});
  };
  ordered_json transitions = ordered_json::array();
  // Both directions use the same threshold, and a speed of exactly 0.1 is neither greater nor
  // less, so it leaves the state as it is.
  if (has("Walk")) {
    transitions.push_back(
        {{"from", "Idle"}, {"to", "Walk"}, {"conditions", condition("MoveSpeed", "greater", 0.1)}});
    transitions.push_back(
        {{"from", "Walk"}, {"to", "Idle"}, {"conditions", condition("MoveSpeed", "less", 0.1)}});
  }
  if (has("Attack")) {
    transitions.push_back({{"from", "any"},
                           {"to", "Attack"},
                           {"conditions", condition("Attack", "trigger", std::nullopt)}});
    // Has no condition: the attack goes back to Idle when its clip has run out.
    transitions.push_back({{"from", "Attack"}, {"to", "Idle"}, {"exitTime", true}});
  }
  if (has("Die")) {
    transitions.push_back({{"from", "any"},
                           {"to", "Die"},
                           {"conditions", condition("Die", "trigger", std::nullopt)}});
  }
  ordered_json layer = {{"name", "Base"},
                        {"default", "Idle"},
                        {"states", std::move(states)},
                        {"transitions", std::move(transitions)}};
  doc["clips"] = std::move(clips);
  doc["layers"] = ordered_json::array({std::move(layer)});
  return doc.dump(2) + "\n";
}

}  // namespace artgen
