/*
 * Renders strings to textures with SDL_ttf and draws them aligned within a rectangle. Text::Draw
 * turns a label's font size and tint into screen pixels and a final colour, then hands over to
 * TextRenderer::Draw, which looks for a finished picture in its cache and renders one only on a
 * miss. Fonts are opened per pixel size from a single in-memory copy of the file, which FindFont
 * locates when only a family is given. Drawing marks a picture as used, and ReleaseUnused drops
 * the unmarked ones and clears the marks, so it belongs after a frame's drawing.
 */
#include "engine/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/content_error.h"
#include "engine/core/content_file.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"
#include "engine/ui/walk.h"

namespace engine::ui {
namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Both helpers depend on TextAnchor listing its values row by row in threes: kMiddleRight is 5, so
// 5 % 3 = 2 is right and 5 / 3 = 1 is middle.
int HorizontalPart(TextAnchor a) {
  return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int VerticalPart(TextAnchor a) {
  return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

#ifndef __EMSCRIPTEN__
struct FcDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
#endif

}  // namespace

void Text::Draw(const DrawContext& ctx) const {
  if (text.empty() || !ctx.text) return;
  // A size of 14 at a scale of 1.5 gives 21 pixels. The minimum of 1 keeps tiny scales from
  // rounding to 0, which the renderer would skip.
  const int px =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * ctx.pixelScale)));
  const Color c{color.r * ctx.tint.r, color.g * ctx.tint.g, color.b * ctx.tint.b,
                color.a * ctx.tint.a};
  ctx.text->Draw(ctx.painter, ctx.screen, text, px, c, alignment, wrap);
}

#ifdef __EMSCRIPTEN__
// A browser has no fontconfig: the web build bundles each family it uses in /fonts, named after
// the family without spaces ("DejaVu Sans" is /fonts/DejaVuSans.ttf).
std::filesystem::path FindFont(std::string_view family) {
  std::string name(family);
  std::erase(name, ' ');
  const std::filesystem::path path = std::filesystem::path("/fonts") / (name + ".ttf");
  // With an error code the check returns false instead of throwing, so an unreadable path also
  // ends in the FontError below.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  throw FontError(
      fmt::format("no font for the family \"{}\": the page bundles no {}", family, path.string()));
}
#else
std::filesystem::path FindFont(std::string_view family) {
  const std::string name(family);
  const std::string hint =
      name.starts_with("DejaVu") ? " (DejaVu Sans comes with the package fonts-dejavu-core)" : "";
  std::unique_ptr<FcConfig, FcDeleter> config(FcInitLoadConfigAndFonts());
  if (!config)
    throw FontError(
        fmt::format("no font for the family \"{}\": fontconfig could not load its configuration{}",
                    name, hint));
  std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // fontconfig expects both substitutions before FcFontMatch: the configuration's rules first,
  // then defaults for whatever the pattern leaves open.
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, FcDeleter> match(FcFontMatch(config.get(), pattern.get(), &result));

  // fontconfig always offers its best guess; only the family asked for keeps the look we drew.
  std::string offered;
  if (match) {
    FcChar8* fam = nullptr;
    bool sameFamily = false;
    // A font can carry several family names, so each is compared, ignoring case. The first is kept
    // for the error message.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      if (i == 0) offered = reinterpret_cast<const char*>(fam);
      if (strcasecmp(reinterpret_cast<const char*>(fam), name.c_str()) == 0) sameFamily = true;
    }
    FcChar8* file = nullptr;
    if (sameFamily && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
      std::filesystem::path path(reinterpret_cast<const char*>(file));
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) return path;
      throw FontError(
          fmt::format("no font for the family \"{}\": fontconfig names {}, which is "
                      "not a readable file{}",
                      name, path.string(), hint));
    }
  }
  throw FontError(fmt::format(
      "no font for the family \"{}\": fontconfig (FcFontMatch) {}{}", name,
      offered.empty() ? "found no font at all" : "offered only \"" + offered + "\"", hint));
}

#endif

struct TextRenderer::Impl {
  // What a label's picture is looked up by, without a copy of its text: most labels are found,
  // and a copy of a long text would be an allocation per label per frame.
  struct KeyView {
    std::string_view text;
    int pixelSize;
    Uint32 rgba;
    int wrapWidth;
    int align;
  };
  struct Key {
    std::string text;
    int pixelSize;
    Uint32 rgba;
    int wrapWidth;
    int align;
    [[nodiscard]] KeyView view() const { return {text, pixelSize, rgba, wrapWidth, align}; }
  };
  // By hand: the web build's standard library has no <=> for strings yet.
  struct Less {
    using is_transparent = void;
    // Stored keys and views must sort by the same five fields, or a lookup by view could miss a
    // picture that is in the map.
    static bool Before(const KeyView& a, const KeyView& b) {
      return std::tie(a.text, a.pixelSize, a.rgba, a.wrapWidth, a.align) <
             std::tie(b.text, b.pixelSize, b.rgba, b.wrapWidth, b.align);
    }
    bool operator()(const Key& a, const Key& b) const { return Before(a.view(), b.view()); }
    bool operator()(const Key& a, const KeyView& b) const { return Before(a.view(), b); }
    bool operator()(const KeyView& a, const Key& b) const { return Before(a, b.view()); }
  };
  struct Entry {
    std::shared_ptr<Texture> texture;
    // Starts as true so that a new picture survives the next ReleaseUnused.
    bool used = true;
  };

  bool started = false;  // TTF_Init succeeded; TTF_Quit pairs with it
  SDL_Renderer* renderer = nullptr;
  std::filesystem::path file;
  // Open fonts keep reading from this buffer, as SDL_RWFromConstMem does not copy it. It must stay
  // unchanged until they are closed.
  std::string bytes;  // the font file, read once for every size
  std::map<int, TTF_Font*> fonts;
  std::map<Key, Entry, Less> cache;

  // Fonts have to be closed before TTF_Quit. The members outlive this body, so the font bytes are
  // still there while the fonts close.
  ~Impl() {
    cache.clear();
    for (auto& [size, font] : fonts)
      TTF_CloseFont(font);
    if (started) TTF_Quit();
  }

  TTF_Font* Font(int pixelSize) {
    if (auto it = fonts.find(pixelSize); it != fonts.end()) return it->second;
    // The argument 1 makes SDL_ttf close the stream itself, also when opening fails.
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())),
                                 1, pixelSize);
    if (!f)
      throw FontError(
          fmt::format("cannot open the font file {}: {}", file.string(), TTF_GetError()));
    fonts.emplace(pixelSize, f);
    return f;
  }
};

TextRenderer::TextRenderer(Window& window, std::string_view family)
    : TextRenderer(window, FontFile{FindFont(family)}) {}

TextRenderer::TextRenderer(Window& window, FontFile font) : impl_(std::make_unique<Impl>()) {
  if (TTF_Init() != 0)
    throw FontError(std::string("cannot start the font library: ") + TTF_GetError());
  // Set only after TTF_Init succeeded. If a later step throws, impl_ is already built, so its
  // destructor still balances the call.
  impl_->started = true;
  impl_->renderer = static_cast<SDL_Renderer*>(window.nativeRenderer());
  impl_->file = std::move(font.path);
  // The largest font families of a desktop run to some tens of megabytes.
  constexpr std::uintmax_t kMaxFontFileBytes = std::uintmax_t{64} << 20;
  try {
    impl_->bytes = ReadContentFile(impl_->file, "", kMaxFontFileBytes);
  } catch (const ContentError& e) {
    throw FontError(std::string("cannot open the font file ") + e.what());
  }
  static_cast<void>(impl_->Font(16));  // a broken file fails here, not at the first label
}

TextRenderer::~TextRenderer() = default;

const std::filesystem::path& TextRenderer::fontFile() const {
  return impl_->file;
}

void TextRenderer::Draw(Painter& painter, const Rect& rect, std::string_view text, int pixelSize,
                        Color color, TextAnchor alignment, bool wrap) {
  if (text.empty() || pixelSize <= 0) return;
  // The glyphs are rendered opaque and the alpha is applied when drawing, so a fading label reuses
  // one picture. The key leaves alpha out for the same reason.
  const SDL_Color fg{Channel(color.r), Channel(color.g), Channel(color.b), 255};
  Impl::KeyView view{text, pixelSize, Uint32(fg.r) << 24 | Uint32(fg.g) << 16 | Uint32(fg.b) << 8,
                     0, HorizontalPart(alignment)};
  // Truncates to whole pixels, so widths 200.2 and 200.7 share a picture. The minimum is 1 because
  // 0 stands for no wrapping.
  if (wrap) view.wrapWidth = std::max(1, static_cast<int>(rect.w));
  auto it = impl_->cache.find(view);
  if (it == impl_->cache.end()) {
    // The copy of the text lets the key outlive the caller's view, and gives SDL_ttf the
    // terminating zero that a view need not have.
    Impl::Key key{std::string(text), view.pixelSize, view.rgba, view.wrapWidth, view.align};
    TTF_Font* font = impl_->Font(pixelSize);
    static constexpr int kAlign[3] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                      TTF_WRAPPED_ALIGN_RIGHT};
    // Alignment is a setting of the font, which labels of the same size share, so it is set again
    // before each rendering. It places lines relative to each other within the picture.
    TTF_SetFontWrappedAlign(font, kAlign[key.align]);
    // Wrapped rendering also honours line breaks; width 0 breaks only at them.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), fg,
                                                          static_cast<Uint32>(key.wrapWidth));
    // Nothing is cached on this path, so the next draw of the same text tries again.
    if (!surface) return;  // nothing visible (blank text)
    SDL_Texture* tex = SDL_CreateTextureFromSurface(impl_->renderer, surface);
    // The size has to be read before the surface is freed.
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    it = impl_->cache.emplace(std::move(key), Impl::Entry{Texture::Adopt(tex, w, h)}).first;
  }
  it->second.used = true;
  const Texture& tex = *it->second.texture;
  const float w = static_cast<float>(tex.width()), h = static_cast<float>(tex.height());
  float x = rect.x, y = rect.y;
  // A picture 100 wide in a rectangle 300 wide moves right by 100 when centred and by 200 when
  // right-aligned. A wider picture gets a negative shift and spills over.
  switch (HorizontalPart(alignment)) {
    case 1:
      x += (rect.w - w) * 0.5f;
      break;
    case 2:
      x += rect.w - w;
      break;
    default:
      break;
  }
  // With y pointing up, the upper row needs the largest shift: a picture 20 high in a rectangle 50
  // high moves up by 30, while the lower row stays at rect.y.
  switch (VerticalPart(alignment)) {
    case 0:
      y += rect.h - h;
      break;
    case 1:
      y += (rect.h - h) * 0.5f;
      break;
    default:
      break;
  }
  // Whole pixels keep the glyphs sharp.
  painter.DrawTexture(tex, {0, 0, w, h}, {std::round(x), std::round(y), w, h}, {1, 1, 1, color.a});
}

// Measures afresh on each call without touching the picture cache, though a new pixel size opens
// and keeps a font. Empty text, a size of 0 or less, or a failed measurement gives a zero size.
Vec2 TextRenderer::Measure(std::string_view text, int pixelSize) {
  if (text.empty() || pixelSize <= 0) return {};
  int w = 0, h = 0;
  if (TTF_SizeUTF8(impl_->Font(pixelSize), std::string(text).c_str(), &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

void TextRenderer::ReleaseUnused() {
  // Dropping comes before clearing, or every picture would go. One drawn before this call loses
  // only its mark, and is dropped at the next call unless drawn again.
  std::erase_if(impl_->cache, [](const auto& kv) { return !kv.second.used; });
  for (auto& [key, entry] : impl_->cache)
    entry.used = false;
}

int TextRenderer::cachedCount() const {
  return static_cast<int>(impl_->cache.size());
}

}  // namespace engine::ui
