/*
 * Reads palette text and .art text line by line into one ArtSource, throwing ArtError with file
 * and line at the first bad input. The palette must be parsed first, because grid characters and
 * colour pairs are checked against it as they are read. Each .art file gets its own ArtReader,
 * which dispatches directives, remembers the current sheet, pivot, outline, figure and clip, and
 * hands the rows after a drawn sprite to ReadGrid. Results from successive files gather in the
 * same ArtSource, so names are checked for duplicates across files. Base sprites, maps and steps
 * are stored by name and left unresolved here.
 */
#include "art_source.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace artgen {
namespace {

// Runs of blanks give no empty words, and a blank line gives an empty vector. The words are
// copies, so they do not depend on the line they came from.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;)
    out.push_back(w);
  return out;
}

// '\r' counts as blank because files are read in binary mode, so CRLF line ends would otherwise
// become an extra character in each grid row.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The views point into `text`, which must outlive them. Blank lines are kept so that index + 1 is
// the line number in messages; a final newline adds no extra line: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < text.size()) out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A name may begin with a digit but cannot contain '=' or '>', so it is not mistaken for the base
// sign or a colour pair.
bool ValidName(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The whole word must be consumed, so "12px" fails, and a number too large for int fails with the
// same message. Negative values pass; callers that need a range check it themselves.
int ToInt(const std::string& s, const Where& w, const char* what) {
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size())
    throw ArtError(At(w, std::string(what) + ": expected a whole number, got '" + s + "'"));
  return v;
}

// Takes the whole word, as ToInt does. Both ends of the range are allowed: 0 and 1 pass, 1.5 does
// not.
double ToFraction(const std::string& s, const Where& w) {
  double v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 1)
    throw ArtError(At(w, "pivot: expected a fraction from 0 to 1, got '" + s + "'"));
  return v;
}

// The -1 for other characters lets ParsePalette check every digit before it combines any.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// These words also end a grid, since ReadGrid stops at a directive. A word added here needs its
// own branch in Directive, or it falls through to Frame.
constexpr std::array<std::string_view, 10> kKeywords = {
    "sheet", "pivot", "outline", "map", "sprite", "part", "figure", "clip", "frame", "pose"};

// Compares the entire first word, so a grid row that merely starts with the letters of a keyword
// is still a row.
bool IsDirective(std::string_view line) {
  const auto words = Words(line);
  return !words.empty() &&
         std::find(kKeywords.begin(), kKeywords.end(), words[0]) != kKeywords.end();
}

// One .art file being read: the directives' state lives here, the results go to `art`.
class ArtReader {
 public:
  ArtReader(std::string_view file, ArtSource& art) : file_(file), art_(art) {}

  void Read(std::string_view text) {
    const auto lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines are counted from 1 in messages.
      const Where w{file_, static_cast<int>(i) + 1};
      const std::string_view line = Trim(lines[i]);
      if (line.empty() || line[0] == '#') continue;
      // Grid rows are consumed by ReadGrid, so rows that follow a blank line inside a picture end
      // up here and are reported.
      if (!IsDirective(line))
        throw ArtError(At(w,
                          "expected a directive (sheet, pivot, outline, map, sprite, figure, "
                          "clip, frame, pose), got '" +
                              std::string(line) + "'"));
      const bool wantsGrid = Directive(Words(line), w);
      // The grid belongs to the sprite Directive has just appended. ReadGrid returns its last
      // consumed line, so the loop's ++i lands on the line that ended the grid and a directive
      // there is still read.
      if (wantsGrid) i = ReadGrid(lines, i + 1, w);
    }
  }

 private:
  // Returns true when a grid must follow.
  bool Directive(const std::vector<std::string>& words, const Where& w) {
    const std::string& key = words[0];
    if (key == "sheet") return Sheet(words, w);
    if (key == "pivot") {
      if (words.size() != 3) throw ArtError(At(w, "pivot: expected 'pivot X Y'"));
      // Applies to sprites and frames read from here on; earlier ones hold their own copy. A new
      // sheet line does not reset it, nor the outline.
      pivot_ = {ToFraction(words[1], w), ToFraction(words[2], w)};
      return false;
    }
    if (key == "outline") {
      if (words.size() != 2)
        throw ArtError(At(w, "outline: expected 'outline C' or 'outline off'"));
      if (words[1] == "off") {
        // Zero switches the ring off; ReadGrid tests for it.
        outline_ = 0;
      } else {
        outline_ = PaletteChar(words[1], w);
      }
      return false;
    }
    if (key == "map") return Map(words, w);
    if (key == "sprite" || key == "part") return Sprite(words, w);
    if (key == "figure") return Figure(words, w);
    if (key == "clip") return Clip(words, w);
    if (key == "pose") return Pose(words, w);
    // IsDirective has already limited the keyword, so what remains is "frame".
    return Frame(words, w);
  }

  // A sheet may be reopened, also from another file, and its width may be left out or repeated but
  // not changed. Leaving it out on first use records 256, so "sheet ui" followed by "sheet ui
  // width 512" is an error.
  bool Sheet(const std::vector<std::string>& words, const Where& w) {
    if ((words.size() != 2 && words.size() != 4) || (words.size() == 4 && words[2] != "width"))
      throw ArtError(At(w, "sheet: expected 'sheet NAME [width W]'"));
    if (!ValidName(words[1])) throw ArtError(At(w, "sheet: bad name '" + words[1] + "'"));
    // Closes the figure as well, because frames take the current sheet while the figure keeps the
    // one it was declared on.
    figure_ = nullptr;
    clip_ = nullptr;
    sheet_ = words[1];
    auto it = std::find_if(art_.sheets.begin(), art_.sheets.end(),
                           [&](const SheetSource& s) { return s.name == sheet_; });
    if (words.size() == 4) {
      const int width = ToInt(words[3], w, "sheet width");
      if (width < 16) throw ArtError(At(w, "sheet width: must be at least 16"));
      if (it != art_.sheets.end() && it->width != width)
        throw ArtError(At(w, "sheet " + sheet_ + ": width " + words[3] + " differs from " +
                                 std::to_string(it->width) + " given at " + it->where.file + ":" +
                                 std::to_string(it->where.line)));
      if (it == art_.sheets.end()) art_.sheets.push_back({sheet_, width, w});
    } else if (it == art_.sheets.end()) {
      art_.sheets.push_back({sheet_, 256, w});
    }
    return false;
  }

  // Map names are shared by all files. The pairs are stored after every one has parsed, and
  // mapWhere keeps the place for the duplicate message.
  bool Map(const std::vector<std::string>& words, const Where& w) {
    if (words.size() < 3) throw ArtError(At(w, "map: expected 'map NAME A>B ...'"));
    if (!ValidName(words[1])) throw ArtError(At(w, "map: bad name '" + words[1] + "'"));
    if (auto it = art_.mapWhere.find(words[1]); it != art_.mapWhere.end())
      throw ArtError(At(w, "map " + words[1] + " is already defined at " + it->second.file + ":" +
                               std::to_string(it->second.line)));
    std::vector<std::pair<char, char>> pairs;
    for (size_t i = 2; i < words.size(); ++i) {
      if (!Pair(words[i], w, pairs))
        throw ArtError(At(w, "map " + words[1] + ": expected A>B, got '" + words[i] + "'"));
    }
    art_.maps[words[1]] = std::move(pairs);
    art_.mapWhere[words[1]] = w;
    return false;
  }

  bool Sprite(const std::vector<std::string>& words, const Where& w) {
    figure_ = nullptr;
    clip_ = nullptr;
    if (words.size() < 2 || !ValidName(words[1]))
      throw ArtError(At(w, words[0] + ": expected '" + words[0] + " NAME [= BASE] [ops]'"));
    const bool part = words[0] == "part";
    // A part may be declared before any sheet line; a sprite may not.
    SpriteSource s = NewSprite(words[1], w, !part);
    s.part = part;
    size_t next = 2;
    if (next < words.size() && words[next] == "=") {
      if (next + 1 >= words.size() || !ValidName(words[next + 1]))
        throw ArtError(At(w, "sprite " + s.name + ": expected a sprite name after '='"));
      s.base = words[next + 1];
      next += 2;
    }
    // With a base, the picture comes from that sprite and no grid follows. "sprite b = a flipx"
    // returns false, while "sprite b flipx" expects rows below it.
    s.drawn = s.base.empty();
    Ops(words, next, w, s.ops, &s);
    art_.sprites.push_back(std::move(s));
    // `s` has been moved from, so the answer is read from the stored sprite.
    return art_.sprites.back().drawn;
  }

  bool Figure(const std::vector<std::string>& words, const Where& w) {
    if (words.size() < 2 || !ValidName(words[1]))
      throw ArtError(At(w, "figure: expected 'figure NAME [= BASE ops]'"));
    RequireSheet(w);
    for (const auto& f : art_.figures) {
      if (f.name == words[1])
        throw ArtError(At(w, "figure " + words[1] + " is already defined at " + f.where.file + ":" +
                                 std::to_string(f.where.line)));
    }
    FigureSource f{words[1], sheet_, w, {}, {}, {}};
    // An open clip belongs to the previous figure; left set, a frame before the new figure's first
    // clip would be added to the old one.
    clip_ = nullptr;
    if (words.size() > 2) {
      if (words[2] != "=" || words.size() < 4 || !ValidName(words[3]))
        throw ArtError(At(w, "figure " + f.name + ": expected '= BASE' after the name"));
      f.base = words[3];
      Ops(words, 4, w, f.ops, nullptr);
      // Marks where the copy stands among the sprites: with 12 read so far it is 12, the index the
      // next sprite will get.
      f.spriteIndex = art_.sprites.size();
    }
    art_.figures.push_back(std::move(f));
    // Points at the stored figure, not the local one, and is set anew after each push. A copied
    // figure leaves it null, which makes Clip refuse to add to it.
    figure_ = art_.figures.back().base.empty() ? &art_.figures.back() : nullptr;
    copiedFigure_ = figure_ == nullptr;
    return false;
  }

  bool Clip(const std::vector<std::string>& words, const Where& w) {
    if (!figure_) {
      throw ArtError(At(w, copiedFigure_ ? "clip: a copied figure takes its clips from its base"
                                         : "clip: no figure is open"));
    }
    if (words.size() < 4 || words.size() > 5 || words[2] != "fps" ||
        (words.size() == 5 && words[4] != "loop") || !ValidName(words[1]))
      throw ArtError(At(w, "clip: expected 'clip NAME fps N [loop]'"));
    // Frame names are built from figure and clip name, so two clips of one name would produce the
    // same frame names.
    for (const auto& c : figure_->clips) {
      if (c.name == words[1])
        throw ArtError(At(w, "clip " + words[1] + " appears twice in figure " + figure_->name));
    }
    const int fps = ToInt(words[3], w, "fps");
    if (fps <= 0) throw ArtError(At(w, "fps: must be above 0"));
    figure_->clips.push_back({words[1], fps, words.size() == 5, {}, w});
    clip_ = &figure_->clips.back();
    return false;
  }

  bool Frame(const std::vector<std::string>& words, const Where& w) {
    if (!clip_) throw ArtError(At(w, "frame: no clip is open"));
    // The number is the count of frames already in the clip, starting at 0: the third frame of
    // slime's walk becomes slime_walk_2. NewSprite rejects it if another sprite already has that
    // name.
    const std::string name =
        figure_->name + "_" + clip_->name + "_" + std::to_string(clip_->frames.size());
    SpriteSource s = NewSprite(name, w);
    size_t next = 1;
    if (next < words.size() && words[next] == "=") {
      if (next + 1 >= words.size() || !ValidName(words[next + 1]))
        throw ArtError(At(w, "frame: expected a sprite name after '='"));
      s.base = words[next + 1];
      next += 2;
    }
    s.drawn = s.base.empty();
    // Passing no sprite makes "pivot" an unknown step here, so a frame cannot set its own.
    Ops(words, next, w, s.ops, nullptr);
    // Every frame of a figure stands on the figure's pivot.
    s.pivotGiven = true;
    clip_->frames.push_back(name);
    art_.sprites.push_back(std::move(s));
    return art_.sprites.back().drawn;
  }

  // "pose ANCHOR DX DY [DEG [PX PY]]" places the equipment of the sprite just read.
  bool Pose(const std::vector<std::string>& words, const Where& w) {
    static const std::array<std::string_view, 5> anchors = {"hand", "bow", "head", "body", "boots"};
    // Four words give the offset, five add the turn, seven add the point PX PY. Six would be half
    // a point and is refused.
    if (words.size() != 4 && words.size() != 5 && words.size() != 7)
      throw ArtError(At(w, "pose: expected 'pose ANCHOR DX DY [DEG [PX PY]]'"));
    if (std::find(anchors.begin(), anchors.end(), words[1]) == anchors.end())
      throw ArtError(At(
          w, "pose: expected the anchor hand, bow, head, body or boots, got '" + words[1] + "'"));
    // The sprite list is shared by all files, so without the file check a pose at the top of one
    // file would attach to the last sprite of the file before.
    if (art_.sprites.empty() || art_.sprites.back().where.file != file_)
      throw ArtError(At(w, "pose: no sprite or frame above it in this file"));
    PoseSource pose;
    pose.anchor = words[1];
    pose.dx = ToInt(words[2], w, "pose");
    pose.dy = ToInt(words[3], w, "pose");
    if (words.size() >= 5) pose.degrees = ToInt(words[4], w, "pose");
    if (words.size() == 7) {
      pose.about = true;
      pose.px = ToInt(words[5], w, "pose");
      pose.py = ToInt(words[6], w, "pose");
    }
    auto& poses = art_.sprites.back().poses;
    for (const PoseSource& p : poses)
      if (p.anchor == pose.anchor)
        throw ArtError(At(w, "pose: anchor " + pose.anchor + " is posed twice"));
    poses.push_back(pose);
    return false;
  }

  // Fills in the sheet and pivot in force at this line. The name must be new among the sprites of
  // all files read so far; the caller appends the result.
  SpriteSource NewSprite(const std::string& name, const Where& w, bool needsSheet = true) {
    if (needsSheet) RequireSheet(w);
    for (const auto& s : art_.sprites) {
      if (s.name == name)
        throw ArtError(At(w, "sprite " + name + " is already defined at " + s.where.file + ":" +
                                 std::to_string(s.where.line)));
    }
    SpriteSource s;
    s.name = name;
    s.sheet = sheet_;
    s.where = w;
    s.pivot = pivot_;
    return s;
  }

  // Each file starts with no sheet, even if an earlier file opened one.
  void RequireSheet(const Where& w) const {
    if (sheet_.empty()) throw ArtError(At(w, "no sheet: start the file with 'sheet NAME'"));
  }

  char PaletteChar(const std::string& word, const Where& w) const {
    if (word.size() != 1 || !art_.palette.Has(word[0]))
      throw ArtError(At(w, "unknown palette character '" + word + "'"));
    return word[0];
  }

  // False means the word does not have the shape A>B, leaving the caller free to read it as
  // something else. A word of that shape with an unknown colour throws instead.
  bool Pair(const std::string& word, const Where& w, std::vector<std::pair<char, char>>& out) {
    if (word.size() != 3 || word[1] != '>') return false;
    out.emplace_back(PaletteChar(word.substr(0, 1), w), PaletteChar(word.substr(2, 1), w));
    return true;
  }

  // Reads the picture steps after the name; `sprite` (if given) may also take "pivot X Y".
  void Ops(const std::vector<std::string>& words, size_t i, const Where& w, std::vector<Op>& ops,
           SpriteSource* sprite) {
    // Reads the current `i`, so call it before moving on. In "sprite a shift 1" the step is word 2
    // of 4, and 2 + 2 >= 4 reports the missing value.
    auto need = [&](size_t n) {
      if (i + n >= words.size())
        throw ArtError(At(w, words[i] + ": expected " + std::to_string(n) + " values after it"));
    };
    // Each branch leaves `i` on the last word it used, and ++i moves to the next step. Steps are
    // stored in the order written.
    for (; i < words.size(); ++i) {
      const std::string& word = words[i];
      Op op;
      if (word == "flipx") {
        op.kind = Op::Kind::FlipX;
      } else if (word == "flipy") {
        op.kind = Op::Kind::FlipY;
      } else if (word == "mirrorx") {
        op.kind = Op::Kind::MirrorX;
      } else if (word == "mirrory") {
        op.kind = Op::Kind::MirrorY;
      } else if (word == "shift") {
        need(2);
        op.kind = Op::Kind::Shift;
        op.dx = ToInt(words[i + 1], w, "shift");
        op.dy = ToInt(words[i + 2], w, "shift");
        i += 2;
      } else if (word == "pad") {
        need(4);
        // dx and dy hold the left and top margins here.
        op.kind = Op::Kind::Pad;
        op.dx = ToInt(words[i + 1], w, "pad");
        op.dy = ToInt(words[i + 2], w, "pad");
        op.right = ToInt(words[i + 3], w, "pad");
        op.bottom = ToInt(words[i + 4], w, "pad");
        if (op.dx < 0 || op.dy < 0 || op.right < 0 || op.bottom < 0)
          throw ArtError(At(w, "pad: margins cannot be negative"));
        i += 4;
      } else if (word == "over") {
        need(3);
        op.kind = Op::Kind::Over;
        if (!ValidName(words[i + 1])) throw ArtError(At(w, "over: bad sprite name"));
        op.sprite = words[i + 1];
        op.dx = ToInt(words[i + 2], w, "over");
        op.dy = ToInt(words[i + 3], w, "over");
        i += 3;
      } else if (word == "map") {
        need(1);
        op.kind = Op::Kind::Recolour;
        // "map NAME" names a map; "map A>B C>D" gives the pairs in place.
        if (!Pair(words[i + 1], w, op.pairs)) op.map = words[i + 1];
        i += 1;
        // Runs on only if the first word was a pair. After "map NAME", a following A>B becomes a
        // separate recolour.
        while (!op.pairs.empty() && i + 1 < words.size() && Pair(words[i + 1], w, op.pairs))
          ++i;
      } else if (word == "pivot" && sprite) {
        need(2);
        sprite->pivot = {ToFraction(words[i + 1], w), ToFraction(words[i + 2], w)};
        sprite->pivotGiven = true;
        i += 2;
        // A pivot is a property of the sprite and not a picture step, so nothing is added to
        // `ops`.
        continue;
      } else if (Pair(word, w, op.pairs)) {
        // Neighbouring pairs form one recolour, applied at once: "a>b b>a" swaps.
        op.kind = Op::Kind::Recolour;
        while (i + 1 < words.size() && Pair(words[i + 1], w, op.pairs))
          ++i;
      } else {
        throw ArtError(At(w, "unknown step '" + word +
                                 "' (flipx, flipy, mirrorx, mirrory, shift DX DY, pad L T R B, "
                                 "over SPRITE DX DY, map NAME, A>B" +
                                 (sprite ? ", pivot X Y)" : ")")));
      }
      ops.push_back(std::move(op));
    }
  }

  // Reads grid rows from `first` up to a blank line, a directive or the end; returns the index
  // of the last line consumed.
  size_t ReadGrid(const std::vector<std::string_view>& lines, size_t first, const Where& owner) {
    SpriteSource& s = art_.sprites.back();
    Grid& g = s.grid;
    size_t i = first;
    for (; i < lines.size(); ++i) {
      const std::string_view row = Trim(lines[i]);
      const Where w{file_, static_cast<int>(i) + 1};
      if (row.empty() || IsDirective(row)) break;
      // Comment lines may stand inside a grid without ending it; '#' cannot be a palette
      // character, so no row is lost.
      if (row[0] == '#') continue;
      // The first row sets the width for the rest.
      if (g.height > 0 && static_cast<int>(row.size()) != g.width)
        throw ArtError(At(w, "ragged grid in " + s.name + ": row is " + std::to_string(row.size()) +
                                 " wide, the first row " + std::to_string(g.width)));
      for (size_t x = 0; x < row.size(); ++x) {
        if (!art_.palette.Has(row[x]))
          throw ArtError(At(w, "unknown palette character '" + std::string(1, row[x]) +
                                   "' in column " + std::to_string(x + 1) + " of " + s.name));
      }
      g.width = static_cast<int>(row.size());
      ++g.height;
      // Rows are joined without separators, so two rows of three make six cells.
      g.cells.append(row);
    }
    // Reported at the directive's line, since there is no row to point to.
    if (g.height == 0) throw ArtError(At(owner, s.name + ": expected grid rows after this line"));
    if (outline_) Outline(g);
    // `i` is on the line that ended the grid, or past the last one. At least one row was read, so
    // the subtraction cannot wrap.
    return i - 1;
  }

  // A one-pixel ring of the outline colour on every clear cell that touches an opaque one
  // side by side (corners stay open, which reads rounder at this size). Pixels drawn in the
  // outline colour itself get no ring, so thin dark lines (legs, feelers) stay thin.
  void Outline(Grid& g) const {
    const Palette& p = art_.palette;
    // Cells outside the grid and partly transparent colours do not count as solid.
    auto solid = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= g.width || y >= g.height) return false;
      const char c = g.At(x, y);
      return c != outline_ && p.colours.at(c).a == 255;
    };
    // The size stays the same, so a figure needs a clear margin for its ring: with '.' clear, 'a'
    // opaque and outline 'k', the row ".a." becomes "kak", but "a." becomes "ak".
    Grid out = g;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        if (!p.Transparent(g.At(x, y))) continue;
        if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))
          out.Set(x, y, outline_);
      }
    }
    g = std::move(out);
  }

  std::string file_;
  ArtSource& art_;
  // From here down is per-file state: ParseArt makes a new reader each time, so none of it carries
  // over to the next file.
  std::string sheet_;
  std::array<double, 2> pivot_{0.5, 0.5};
  char outline_ = 0;
  // Null while no figure is open for clips; `clip_` below is likewise null while no clip can take
  // frames.
  FigureSource* figure_ = nullptr;
  ClipSource* clip_ = nullptr;
  // Chooses between the two messages when a clip has no figure to go to.
  bool copiedFigure_ = false;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ArtError("[" + path.string() + "] cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Puts the place first, as in "[slime.art:3] fps: must be above 0".
std::string At(const Where& where, const std::string& what) {
  return "[" + where.file + ":" + std::to_string(where.line) + "] " + what;
}

// Walks `order`, so with several fully transparent colours the one declared first wins. Returns 0
// if there is none, which ParsePalette turns into an error.
char Palette::Clear() const {
  for (char c : order) {
    if (colours.at(c).a == 0) return c;
  }
  return 0;
}

// Words after the colour value are not read, so the name in the palette serves the human reader.
Palette ParsePalette(std::string_view file, std::string_view text) {
  Palette p;
  const auto lines = Lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Where w{std::string(file), static_cast<int>(i) + 1};
    const std::string_view line = Trim(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    const auto words = Words(line);
    if (words.size() < 2 || words[0].size() != 1)
      throw ArtError(At(w, "expected 'C #RRGGBB[AA] name'"));
    const char c = words[0][0];
    // '=' introduces a base and '>' joins a colour pair in art lines, so neither can stand for a
    // colour.
    if (c == '#' || c == '=' || c == '>')
      throw ArtError(At(w, "'" + words[0] + "' cannot be a colour character"));
    if (p.Has(c)) throw ArtError(At(w, "colour '" + words[0] + "' is defined twice"));
    const std::string& hex = words[1];
    if (hex[0] != '#' || (hex.size() != 7 && hex.size() != 9) ||
        !std::all_of(hex.begin() + 1, hex.end(), [](char h) { return HexDigit(h) >= 0; }))
      throw ArtError(
          At(w, "colour '" + words[0] + "': expected #RRGGBB or #RRGGBBAA, got '" + hex + "'"));
    // `at` is the index of the high digit: for "#1a2b3c", byte(1) is 1 * 16 + 10 = 26. The digits
    // were checked above, so HexDigit cannot return -1 here.
    auto byte = [&](size_t at) {
      return static_cast<std::uint8_t>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1]));
    };
    // Six digits mean fully opaque.
    const Rgba colour{byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : std::uint8_t{255}};
    p.colours[c] = colour;
    p.order.push_back(c);
  }
  if (p.order.empty()) throw ArtError("[" + std::string(file) + ":1] the palette is empty");
  if (!p.Clear())
    throw ArtError("[" + std::string(file) + ":1] the palette needs a fully transparent colour");
  return p;
}

// `into` must already hold the palette. Calls add to what is there, and if one throws, whatever it
// read before the bad line remains in `into`.
void ParseArt(std::string_view file, std::string_view text, ArtSource& into) {
  ArtReader(file, into).Read(text);
}

ArtSource LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path dir(folder);
  ArtSource art;
  const fs::path palette = dir / "palette.pal";
  art.palette = ParsePalette(palette.string(), ReadText(palette));
  std::vector<fs::path> files;
  std::error_code ec;
  // Looks at this folder alone, not at subfolders.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".art") files.push_back(entry.path());
  }
  // If the folder cannot be opened the loop simply runs zero times, so the error has to be checked
  // after it.
  if (ec) throw ArtError("[" + folder + "] cannot list the folder: " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of sprites and figures, and which of
  // two duplicates is reported as the earlier one.
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    ParseArt(f.string(), ReadText(f), art);
  return art;
}

}  // namespace artgen
