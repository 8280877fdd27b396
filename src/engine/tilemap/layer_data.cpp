/*
 * Converts a layer's tile ids between text and 32-bit numbers. CSV is parsed field by field;
 * base64 is turned into bytes, decompressed if need be, and joined four bytes to an id, and
 * encoding runs those steps backwards. Both decoders return exactly the requested number of ids or
 * throw LayerDataError. The expected byte count goes into the decompressors, so their output is
 * bounded while it is being made, and the final size check catches data that is too short. No
 * state is kept between calls.
 */
#include "engine/tilemap/layer_data.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <array>
#include <charconv>
#include <memory>
#include <string>

namespace engine {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// Quotes text for an error message, cut to 24 characters so that a long bad field cannot swamp it.
std::string Shown(std::string_view s) {
  constexpr std::size_t kMax = 24;
  std::string out = "\"";
  out += s.substr(0, kMax);
  if (s.size() > kMax) out += "...";
  out += '"';
  return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet, with -1 for a character outside it. That includes '=', which the
// caller must handle first.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The accumulator takes in six bits per character and gives out a byte once it holds eight; bits
// already used drop off its top. For "TW", 19 and 22 make 1238 in 12 bits; shifted right by the 4
// left over, that is 77, the letter M.
std::string Base64Bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t padding = 0, position = 0;
  for (char c : text) {
    ++position;
    if (IsSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int v = Sextet(c);
    // A letter after '=' is refused too, so two base64 texts joined together do not pass as one.
    if (v < 0 || padding > 0)
      throw LayerDataError("is not base64: " + Shown(std::string(1, c)) + " at character " +
                           std::to_string(position));
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // A last group of two characters leaves 4 bits over and one of three leaves 2, which are
  // dropped. A single character leaves 6, too few for a byte, so the text must be cut. Missing
  // padding is accepted.
  if (bits >= 6 || padding > 2) throw LayerDataError("is not base64: it is cut short");
  return out;
}

std::string Inflate(const std::string& in, std::size_t want, bool gzip) {
  const char* name = gzip ? "gzip" : "zlib";
  z_stream s{};
  // 15 is zlib's largest window, so streams made with a smaller one decode too; adding 16 makes it
  // expect a gzip header instead of a zlib one.
  if (inflateInit2(&s, gzip ? 15 + 16 : 15) != Z_OK)
    throw LayerDataError(std::string("cannot start the ") + name + " decoder");
  // Releases the decoder's state on each way out, including the throws below.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&s, inflateEnd);
  // One byte more than the layer needs: a stream that fills it holds too much.
  std::string out(want + 1, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&s, Z_FINISH);
  // This comes before the check of rc: a stream that overfills the buffer also stops short of
  // Z_STREAM_END and would otherwise be reported as cut short.
  if (s.total_out > want)
    throw LayerDataError(std::string("the ") + name + " data holds more than the " +
                         std::to_string(want) + " bytes the layer needs");
  if (rc != Z_STREAM_END)
    throw LayerDataError(std::string("is not valid ") + name + " data" +
                         (s.msg ? std::string(": ") + s.msg : std::string(": it is cut short")));
  // A stream that ends early but properly gets through here with fewer bytes; the caller's size
  // check refuses it.
  out.resize(s.total_out);
  return out;
}

std::string Unzstd(const std::string& in, std::size_t want) {
  const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(),
                                                                    ZSTD_freeDCtx);
  if (!ctx) throw LayerDataError("cannot start the zstd decoder");
  std::string out(want, '\0');
  // No spare byte is needed here, because zstd reports a full buffer as an error of its own, told
  // apart below from broken data.
  const std::size_t n =
      ZSTD_decompressDCtx(ctx.get(), out.data(), out.size(), in.data(), in.size());
  if (ZSTD_isError(n)) {
    if (ZSTD_getErrorCode(n) == ZSTD_error_dstSize_tooSmall)
      throw LayerDataError("the zstd data holds more than the " + std::to_string(want) +
                           " bytes the layer needs");
    throw LayerDataError(std::string("is not valid zstd data: ") + ZSTD_getErrorName(n));
  }
  out.resize(n);
  return out;
}

}  // namespace

std::vector<std::uint32_t> DecodeCsvLayer(std::string_view text, std::size_t cells) {
  std::vector<std::uint32_t> ids;
  ids.reserve(cells);
  text = Trim(text);
  std::size_t fields = 0;
  // Empty text still gets one pass, so that it is refused inside the loop.
  while (!text.empty() || fields == 0) {
    const std::size_t comma = text.find(',');
    const std::string_view field = Trim(text.substr(0, comma));
    ++fields;
    // Checked before the field is parsed, so the list cannot outgrow the layer however long the
    // text is.
    if (ids.size() == cells)
      throw LayerDataError("has more than the " + std::to_string(cells) + " tiles the layer needs");
    std::uint32_t id = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), id);
    // The whole field must be used up: "7x" stops early, "-1" does not parse and 4294967296 is out
    // of range.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
      throw LayerDataError("tile " + std::to_string(ids.size()) + ": " + Shown(field) +
                           " is not a tile id (an unsigned 32-bit integer)");
    ids.push_back(id);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // Without this, "1,2," would leave nothing to read and end the loop as if the list were
    // complete.
    if (Trim(text).empty())
      throw LayerDataError("ends in a comma after tile " + std::to_string(ids.size() - 1));
  }
  if (ids.size() != cells)
    throw LayerDataError("has " + std::to_string(ids.size()) + " tiles, the layer needs " +
                         std::to_string(cells));
  return ids;
}

std::vector<std::uint32_t> DecodeBase64Layer(std::string_view text, std::string_view compression,
                                             std::size_t cells) {
  const std::size_t want = cells * 4;
  std::string bytes = Base64Bytes(text);
  if (compression == "zlib" || compression == "gzip")
    bytes = Inflate(bytes, want, compression == "gzip");
  else if (compression == "zstd")
    bytes = Unzstd(bytes, want);
  else if (!compression.empty())
    throw LayerDataError("unknown compression \"" + std::string(compression) +
                         "\"; use zlib, gzip, zstd or none");
  // For plain base64 this is the one check of length; for compressed data it catches streams that
  // came out short.
  if (bytes.size() != want)
    throw LayerDataError("holds " + std::to_string(bytes.size()) + " bytes, the layer's " +
                         std::to_string(cells) + " tiles need " + std::to_string(want));
  std::vector<std::uint32_t> ids(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + 4 * i);
    // Shifts put the lowest byte first whatever the machine's own byte order: bytes 1, 2, 0, 0
    // give 1 + 2 * 256 = 513.
    ids[i] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
             std::uint32_t{b[3]} << 24;
  }
  return ids;
}

std::string EncodeBase64Layer(const std::vector<std::uint32_t>& ids, std::string_view compression) {
  std::string bytes;
  bytes.reserve(ids.size() * 4);
  for (std::uint32_t id : ids)
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<char>((id >> shift) & 0xFF));
  if (compression == "zlib" || compression == "gzip") {
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, compression == "gzip" ? 15 + 16 : 15, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
      throw LayerDataError("cannot start the zlib encoder");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to
    // end the stream.
    std::string out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(bytes.data());
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    // The encoder is released before rc is tested, so the throw leaks nothing; total_out has been
    // read by then.
    deflateEnd(&s);
    if (rc != Z_STREAM_END) throw LayerDataError("cannot compress the layer");
    bytes = std::move(out);
  } else if (compression == "zstd") {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t n = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 19);
    if (ZSTD_isError(n)) throw LayerDataError("cannot compress the layer");
    out.resize(n);
    bytes = std::move(out);
  } else if (!compression.empty()) {
    throw LayerDataError("unknown compression \"" + std::string(compression) + "\"");
  }
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes become four characters, with absent bytes counted as zero and their characters
    // written as '='. A lone 77 gives the sextets 19 and 16, so "TQ==". The cast through unsigned
    // char keeps bytes above 127 from spreading sign bits over the chunk.
    std::uint32_t chunk = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      chunk |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 2]);
    text.push_back(kAlphabet[(chunk >> 18) & 63]);
    text.push_back(kAlphabet[(chunk >> 12) & 63]);
    text.push_back(i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=');
    text.push_back(i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=');
  }
  return text;
}

}  // namespace engine
