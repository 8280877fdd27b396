/*
 * Turns PNG files into SDL textures and answers questions about their pixels. Bytes pass through
 * one checked decoder, whether the caller wants only the size or a texture. Loading converts the
 * surface to RGBA, then makes from it the texture, a white silhouette and a copy of the alpha
 * values. The solidity tests read that copy, so they answer false for adopted textures and render
 * targets, which have none. Each texture also holds a bounded store of pictures for its parts: a
 * lookup stamps the entry it finds, and an insertion first evicts the entries with the oldest
 * stamps.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/content_file.h"
#include "engine/render/window.h"

namespace engine {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// White where the picture is solid and solid all round, clear elsewhere: drawn with a colour
// modulation it lights the inside of a shape while its rim (the dark outline) keeps its colour,
// so two figures flashing side by side stay two figures.
Surface WhiteSilhouette(SDL_Surface* rgba) {
  // Works on a copy because the pixels are overwritten below, while Load still reads the alpha of
  // the surface it passed in.
  Surface copy(SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA32, 0));
  if (!copy) return copy;
  SDL_LockSurface(copy.get());
  const int w = copy->w, h = copy->h;
  auto* pixels = static_cast<Uint8*>(copy->pixels);
  const int pitch = copy->pitch;
  // Positions outside the picture count as not solid, so border pixels are always rim: a fully
  // solid 3x3 picture keeps only its centre.
  auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && pixels[y * pitch + x * 4 + 3] == 255;
  };
  // The whole mask is worked out before any pixel is written; clearing alpha in the same pass
  // would make later pixels see false rims beside them.
  std::vector<Uint8> inside(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      inside[static_cast<size_t>(y * w + x)] =
          solid(x, y) && solid(x - 1, y) && solid(x + 1, y) && solid(x, y - 1) && solid(x, y + 1);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by pitch, in bytes, since a surface may pad its rows beyond w * 4.
    Uint8* row = pixels + y * pitch;
    for (int x = 0; x < w; ++x) {
      row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      row[x * 4 + 3] = inside[static_cast<size_t>(y * w + x)] ? 255 : 0;
    }
  }
  SDL_UnlockSurface(copy.get());
  return copy;
}

// The PNG signature, then the header chunk, which must come first: its length (13), its type,
// and the width and height as big-endian 32-bit numbers.
constexpr unsigned char kPngStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                         0,    0,   0,   13,  'I',  'H',  'D',  'R'};
// The 16 bytes of kPngStart, then four each for width and height.
constexpr std::size_t kPngHeaderBytes = 24;

// Bytes 00 00 01 40 give 320. The cast keeps a byte of 0x80 or more from being sign-extended over
// the higher bits. The caller makes sure that four bytes exist from `at`.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Decodes a PNG, and only a PNG: bytes of any other picture format under a .png name are refused
// before a decoder sees them, and so is a header that asks for more pixels than a picture may
// have, before any memory is taken for them.
Surface DecodePng(const std::filesystem::path& path) {
  const std::string file = path.string();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw ContentError(file, "", "cannot load image: there is no such file");
  const std::string bytes = ReadContentFile(path, "", kMaxImageFileBytes);
  // The length is tested first: the comparison reads 16 bytes and the size fields reach up to byte
  // 23.
  if (bytes.size() < kPngHeaderBytes ||
      !std::equal(std::begin(kPngStart), std::end(kPngStart), bytes.begin(),
                  [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }))
    throw ContentError(file, "", "cannot load image: not a PNG file");
  const std::uint32_t width = BigEndian32(bytes, 16), height = BigEndian32(bytes, 20);
  // Both bounds matter: 8192x2048 is exactly kMaxImagePixels and passes, while 8192x4096 has
  // allowed sides but too many pixels.
  if (width > kMaxImageSide || height > kMaxImageSide ||
      std::uint64_t{width} * height > kMaxImagePixels)
    throw ContentError(file, "",
                       "cannot load image: " + std::to_string(width) + "x" +
                           std::to_string(height) + " pixels is more than a picture may have (" +
                           std::to_string(kMaxImageSide) + " on a side, " +
                           std::to_string(kMaxImagePixels) + " in all)");
  // The stream reads straight from `bytes` without copying, so the string must outlive it.
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!in) throw ContentError(file, "", std::string("cannot load image: ") + SDL_GetError());
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here before the result is tested, on
  // success and failure alike.
  Surface loaded(IMG_LoadPNG_RW(in));
  SDL_RWclose(in);
  if (!loaded) throw ContentError(file, "", std::string("cannot load image: ") + IMG_GetError());
  return loaded;
}

}  // namespace

Texture::Texture(Key, void* native, void* silhouette, int width, int height)
    : native_(native), silhouette_(silhouette), width_(width), height_(height) {}

Texture::~Texture() {
  if (native_) SDL_DestroyTexture(static_cast<SDL_Texture*>(native_));
  if (silhouette_) SDL_DestroyTexture(static_cast<SDL_Texture*>(silhouette_));
}

std::pair<int, int> Texture::DecodeSize(const std::filesystem::path& path) {
  const Surface loaded = DecodePng(path);
  return {loaded->w, loaded->h};
}

std::shared_ptr<Texture> Texture::Load(Window& window, const std::filesystem::path& path) {
  const Surface loaded = DecodePng(path);
  // A PNG may decode to a palette or to three channels; after this, byte 3 of each pixel is its
  // alpha, as the loops here expect.
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw ContentError(path.string(), "", SDL_GetError());
  auto* renderer = static_cast<SDL_Renderer*>(window.nativeRenderer());
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, rgba.get());
  if (!tex)
    throw ContentError(path.string(), "", std::string("cannot make a texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // The silhouette is optional: if making it fails, the texture still loads with a null one.
  SDL_Texture* white = nullptr;
  if (Surface sil = WhiteSilhouette(rgba.get())) {
    white = SDL_CreateTextureFromSurface(renderer, sil.get());
    if (white) SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
  }
  auto texture = std::make_shared<Texture>(Key{}, tex, white, rgba->w, rgba->h);
  SDL_LockSurface(rgba.get());
  texture->alpha_.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      texture->alpha_[static_cast<size_t>(y * rgba->w + x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba.get());
  return texture;
}

// A rectangle may touch the far edge: in a picture 32 wide, x 16 with w 16 is accepted and x 17 is
// not. One of zero width or height inside the picture gives true.
bool Texture::SolidOrClear(int x, int y, int w, int h) const {
  if (alpha_.empty() || x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
    return false;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) {
      const std::uint8_t a = alpha_[static_cast<size_t>(row * width_ + col)];
      if (a != 0 && a != 255) return false;
    }
  return true;
}

bool Texture::Solid(int x, int y, int w, int h) const {
  if (alpha_.empty() || x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
    return false;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      if (alpha_[static_cast<size_t>(row * width_ + col)] != 255) return false;
  return true;
}

void Texture::SetOpaque(bool opaque) {
  SDL_SetTextureBlendMode(static_cast<SDL_Texture*>(native_),
                          opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A null result means the part was never tried or has been evicted; an entry whose picture is null
// means it was tried and is to be drawn as it is.
const Texture::Kept* Texture::FindKept(const Part& part) const {
  auto it = kept_.find(part);
  if (it == kept_.end()) return nullptr;
  it->second.lastUse = ++uses_;
  return &it->second;
}

// Expects a part that is not in the map, as KeptPart ensures by looking first; otherwise a
// replaced picture's pixels would stay counted. The map owns the picture, so the returned pointer
// lasts only until a later call evicts it.
const Texture* Texture::Keep(const Part& part, std::shared_ptr<Texture> picture) const {
  // A sheet's parts seen at a few sizes each stay far under the bound; a part seen at ever new
  // sizes (a bar as it empties) gives the room of those least recently drawn.
  constexpr long kMaxKeptPixels = 4L << 20;
  constexpr std::size_t kMaxKept = 4096;
  // A null picture costs no pixels but takes an entry, which is why the entries have a bound of
  // their own.
  const long pixels = picture ? long{picture->width()} * picture->height() : 0;
  // Four 1024x1024 pictures fill the pixel bound exactly, and a fifth evicts the oldest. A picture
  // above the bound by itself empties the map and is then kept anyway.
  while (!kept_.empty() && (keptPixels_ + pixels > kMaxKeptPixels || kept_.size() >= kMaxKept)) {
    auto oldest = kept_.begin();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (const Texture* t = oldest->second.picture.get())
      keptPixels_ -= long{t->width()} * t->height();
    kept_.erase(oldest);
  }
  keptPixels_ += pixels;
  Kept& k = kept_[part];
  k.picture = std::move(picture);
  k.lastUse = ++uses_;
  return k.picture.get();
}

std::shared_ptr<Texture> Texture::MakeTarget(Window& window, int width, int height) {
  auto* renderer = static_cast<SDL_Renderer*>(window.nativeRenderer());
  SDL_Texture* tex =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  return Adopt(tex, width, height);
}

// The new object destroys the SDL texture in its destructor, so the caller must not.
std::shared_ptr<Texture> Texture::Adopt(void* sdlTexture, int width, int height) {
  return std::make_shared<Texture>(Key{}, sdlTexture, nullptr, width, height);
}

}  // namespace engine
