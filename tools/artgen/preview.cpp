/*
 * Paints the built art into one tall picture by stacking sections on a canvas of fixed width that
 * grows downwards. RenderPreview keeps a running y: a section draws at y, then moves it past what
 * it drew, so the order of the sections is their order on the sheet. All drawing ends in
 * Canvas::Blend, which drops pixels outside the canvas, so Draw and Text first call Reserve to
 * make their rows exist. Sections obey the name filter, except the floor scene, which appears only
 * without one.
 */
#include "preview.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace artgen {
namespace {

constexpr int kWidth = 1280;
// In sheet pixels, so margins stay the same at every scale.
constexpr int kGap = 6;

// 3x5 letters for the labels, '#' lit, in the order of kGlyphChars.
constexpr std::string_view kGlyphChars = "abcdefghijklmnopqrstuvwxyz0123456789_-";
constexpr std::array<std::array<std::string_view, 5>, 38> kFont = {{
    {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
    {".##", "#..", "#..", "#..", ".##"}, {"##.", "#.#", "#.#", "#.#", "##."},
    {"###", "#..", "##.", "#..", "###"}, {"###", "#..", "##.", "#..", "#.."},
    {".##", "#..", "#.#", "#.#", ".##"}, {"#.#", "#.#", "###", "#.#", "#.#"},
    {"###", ".#.", ".#.", ".#.", "###"}, {"..#", "..#", "..#", "#.#", ".#."},
    {"#.#", "#.#", "##.", "#.#", "#.#"}, {"#..", "#..", "#..", "#..", "###"},
    {"#.#", "###", "###", "#.#", "#.#"}, {"##.", "#.#", "#.#", "#.#", "#.#"},
    {".#.", "#.#", "#.#", "#.#", ".#."}, {"##.", "#.#", "##.", "#..", "#.."},
    {".#.", "#.#", "#.#", "##.", ".##"}, {"##.", "#.#", "##.", "#.#", "#.#"},
    {".##", "#..", ".#.", "..#", "##."}, {"###", ".#.", ".#.", ".#.", ".#."},
    {"#.#", "#.#", "#.#", "#.#", "###"}, {"#.#", "#.#", "#.#", "#.#", ".#."},
    {"#.#", "#.#", "###", "###", "#.#"}, {"#.#", "#.#", ".#.", "#.#", "#.#"},
    {"#.#", "#.#", ".#.", ".#.", ".#."}, {"###", "..#", ".#.", "#..", "###"},
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"##.", "..#", ".#.", "#..", "###"}, {"##.", "..#", ".#.", "..#", "##."},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
    {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "##."},
    {"...", "...", "...", "...", "###"}, {"...", "...", "###", "...", "..."},
}};

// An opaque picture, stored row by row. Between calls pixels_ holds exactly width_ * height_
// entries, and Take ends its use.
class Canvas {
 public:
  explicit Canvas(int width) : width_(width) {}

  // Grows downwards as needed.
  void Reserve(int bottom) {
    if (bottom <= height_) return;
    // The width never changes, so pixel (x, y) keeps its index and earlier drawing survives the
    // resize. Only the new rows get the checkerboard.
    pixels_.resize(static_cast<size_t>(width_ * bottom));
    for (int y = height_; y < bottom; ++y) {
      for (int x = 0; x < width_; ++x) {
        const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
        pixels_[static_cast<size_t>(y * width_ + x)] =
            dark ? Rgba{150, 150, 160, 255} : Rgba{185, 185, 195, 255};
      }
    }
    height_ = bottom;
  }

  // Lays a colour with straight alpha over an opaque pixel and leaves it opaque. For example, 250
  // at alpha 128 over 150 gives (250 * 128 + 150 * 127) / 255 = 200.
  void Blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0) return;
    Rgba& d = pixels_[static_cast<size_t>(y * width_ + x)];
    const int a = c.a;
    auto mix = [a](std::uint8_t s, std::uint8_t t) {
      return static_cast<std::uint8_t>((s * a + t * (255 - a)) / 255);
    };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), 255};
  }

  // Enlarges by repeating cells: at scale 4, sheet columns 0 to 3 all read cell 0. Each cell's
  // character must be in the palette, or at() throws.
  void Draw(const Grid& g, const Palette& p, int x0, int y0, int scale) {
    Reserve(y0 + g.height * scale);
    for (int y = 0; y < g.height * scale; ++y)
      for (int x = 0; x < g.width * scale; ++x)
        Blend(x0 + x, y0 + y, p.colours.at(g.At(x / scale, y / scale)));
  }

  void Text(std::string_view text, int x0, int y0, int scale) {
    Reserve(y0 + 5 * scale);
    for (char ch : text) {
      // The position found here also indexes kFont, so both tables must change together: 'a' is 0,
      // '0' is 26, '_' is 36.
      const auto i = kGlyphChars.find(ch);
      if (i != std::string_view::npos) {
        for (int y = 0; y < 5 * scale; ++y)
          for (int x = 0; x < 3 * scale; ++x)
            if (kFont[i][static_cast<size_t>(y / scale)][static_cast<size_t>(x / scale)] == '#')
              Blend(x0 + x, y0 + y, {20, 16, 30, 255});
      }
      // Three columns of glyph and one blank. Characters without a glyph, such as the spaces in
      // headings, still advance and leave a gap.
      x0 += 4 * scale;
    }
  }

  // Call this last: it moves the pixels out but leaves height_ as it was, so later drawing would
  // index an emptied vector.
  Picture Take() { return {width_, height_, std::move(pixels_)}; }
  [[nodiscard]] int width() const { return width_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> pixels_;
};

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Lays `grid` so that its pivot sits on the pivot of a `w` x `h` box at (x0, y0).
void DrawAtPivot(Canvas& c, const Palette& p, const PackedSprite& s, const PackedSprite& box,
                 int x0, int y0, int scale) {
  // Pivots are fractions measured from the bottom left, while rows count from the top, hence 1 -
  // y. With a 16x16 box pivoted at (0.5, 0.5) and an 8x24 piece at (0.5, 0.25), the offsets are 8
  // - 4 = 4 and 8 - 18 = -10 art pixels.
  const double ax = box.pivot[0] * box.grid.width, ay = (1 - box.pivot[1]) * box.grid.height;
  const double sx = s.pivot[0] * s.grid.width, sy = (1 - s.pivot[1]) * s.grid.height;
  c.Draw(s.grid, p, x0 + static_cast<int>((ax - sx) * scale),
         y0 + static_cast<int>((ay - sy) * scale), scale);
}

}  // namespace

Picture RenderPreview(const Built& built, const PreviewOptions& options) {
  const int scale = options.scale;
  auto wanted = [&](const std::string& name) {
    return options.only.empty() || name.find(options.only) != std::string::npos;
  };
  // Scales up to 4 keep 1280 pixels; larger ones widen the sheet in proportion, so scale 8 gives
  // 2560.
  Canvas c(std::max(kWidth, kWidth * scale / 4));
  const Palette& pal = built.palette;
  int y = kGap;
  auto heading = [&](std::string_view text) {
    c.Text(text, kGap, y, 3);
    y += 5 * 3 + kGap;
  };

  if (std::any_of(built.figures.begin(), built.figures.end(),
                  [&](const Figure& f) { return wanted(f.name); }))
    heading("figures");
  for (const Figure& f : built.figures) {
    if (!wanted(f.name)) continue;
    c.Text(f.name, kGap, y + 4, 2);
    // Frames start at a fixed column, which leaves room for a label of 14 characters at 8 pixels
    // each.
    int x = 120, rowHeight = 0;
    for (const Clip& clip : f.clips) {
      for (const auto& frame : clip.frames) {
        const PackedSprite* s = built.Find(frame);
        c.Draw(s->grid, pal, x, y, scale);
        x += s->grid.width * scale + 2;
        rowHeight = std::max(rowHeight, s->grid.height * scale);
      }
      x += 3 * kGap;
    }
    y += rowHeight + kGap;
  }

  // The hero dressed as the rig dresses him: every piece shares the figure's pivot.
  const PackedSprite* hero = built.Find("player_idle_0");
  std::vector<std::string> weapons, armours;
  for (const Sheet& sheet : built.sheets) {
    if (sheet.name != "equipment") continue;
    for (const auto& s : sheet.sprites) {
      if (EndsWith(s.name, "_helmet")) {
        // The helmet stands for its whole set: "iron_helmet" is stored as "iron". Chests and boots
        // are skipped below so that they do not count as weapons.
        armours.push_back(s.name.substr(0, s.name.size() - 7));
      } else if (!EndsWith(s.name, "_chest") && !EndsWith(s.name, "_boots")) {
        weapons.push_back(s.name);
      }
    }
  }
  if (hero) {
    // Weapons reach a frame's width past the hero and up to a frame above him.
    const int cell = 2 * hero->grid.width * scale + kGap;
    const int rowHeight = 2 * hero->grid.height * scale + kGap;
    auto row = [&](std::string_view title, std::vector<std::string> names, bool armour) {
      // Filters the lambda's own copy, so the armour row can still choose from all the weapons.
      std::erase_if(names, [&](const std::string& n) { return !wanted(n); });
      if (names.empty() || weapons.empty()) return;
      heading(title);
      int x = kGap;
      for (size_t i = 0; i < names.size(); ++i) {
        if (x + cell > c.width()) {
          x = kGap;
          y += rowHeight;
        }
        // Leaves half a frame free on either side of the hero and a whole frame above.
        const int hx = x + hero->grid.width * scale / 2, hy = y + hero->grid.height * scale;
        c.Draw(hero->grid, pal, hx, hy, scale);
        // Steps through every second weapon for variety and stays on the last: with five weapons,
        // sets 0 to 3 get weapons 0, 2, 4 and 4.
        const std::string weapon = armour ? weapons[std::min(i * 2, weapons.size() - 1)] : names[i];
        std::vector<std::string> pieces;
        // Later pieces cover earlier ones, so the weapon goes on last. A set without one of these
        // pieces is drawn without it.
        if (armour) pieces = {names[i] + "_boots", names[i] + "_chest", names[i] + "_helmet"};
        pieces.push_back(weapon);
        for (const auto& piece : pieces) {
          if (const PackedSprite* s = built.Find(piece))
            DrawAtPivot(c, pal, *s, *hero, hx, hy, scale);
        }
        x += cell;
      }
      y += rowHeight;
    };
    row("hero with each weapon", weapons, false);
    row("hero in each armour", armours, true);
  }

  // Figures on the floor and by the water.
  const PackedSprite* land = built.Find("tile_land_0");
  if (land && options.only.empty()) {
    heading("on the floor");
    const int tile = land->grid.width * scale;
    const int tiles = (c.width() - 2 * kGap) / tile;
    const char* floor[] = {"tile_land_0", "tile_land_1", "tile_land_2"};
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < tiles; ++i) {
        // The upper row has water at every seventh tile. Elsewhere i * 5 makes the variants run 0,
        // 2, 1, and adding the row shifts the pattern below.
        const PackedSprite* t =
            built.Find(row == 0 && i % 7 == 6 ? "tile_water" : floor[(i * 5 + row) % 3]);
        if (!t) t = land;
        c.Draw(t->grid, pal, kGap + i * tile, y + row * tile, scale);
      }
    }
    int x = kGap;
    for (const Figure& f : built.figures) {
      const PackedSprite* s = built.Find(f.clips[0].frames[0]);
      if (x + s->grid.width * scale > c.width()) break;
      c.Draw(s->grid, pal, x, y + tile / 2, scale);
      x += s->grid.width * scale + tile / 4;
    }
    y += 2 * tile + kGap;
  }

  for (const Sheet& sheet : built.sheets) {
    if (std::none_of(sheet.sprites.begin(), sheet.sprites.end(),
                     [&](const PackedSprite& s) { return wanted(s.name); }))
      continue;
    heading(sheet.name);
    int x = kGap, rowHeight = 0;
    for (const auto& s : sheet.sprites) {
      if (!wanted(s.name)) continue;
      const int w = s.grid.width * scale, h = s.grid.height * scale;
      // A full row wraps by the height of its tallest sprite.
      if (x + w > c.width() - kGap) {
        x = kGap;
        y += rowHeight + kGap;
        rowHeight = 0;
      }
      c.Draw(s.grid, pal, x, y, scale);
      x += w + kGap;
      rowHeight = std::max(rowHeight, h);
    }
    y += rowHeight + 2 * kGap;
  }
  // Includes the bottom margin, and still gives a picture six pixels high when the filter matches
  // nothing.
  c.Reserve(y);
  return c.Take();
}

}  // namespace artgen
