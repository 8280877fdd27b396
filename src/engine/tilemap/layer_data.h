#pragma once
// The tile ids of a tile layer as the editor stores them in text: CSV, or base64 of 32-bit
// little-endian ids, plain or compressed with zlib, gzip or zstd.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What is wrong with a layer's data, without the file and element (the reader adds them).
class LayerDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The ids of "1,2,0,\n3,...": exactly `cells` unsigned 32-bit numbers, spaces and line ends
/// around them allowed.
[[nodiscard]] std::vector<std::uint32_t> DecodeCsvLayer(std::string_view text, std::size_t cells);

/// The ids of base64 `text` (white space around it allowed), decompressed first when
/// `compression` is "zlib", "gzip" or "zstd" ("" for none). Exactly `cells` ids must come out:
/// no compressed stream is inflated past that, so a small file cannot fill the memory.
[[nodiscard]] std::vector<std::uint32_t> DecodeBase64Layer(std::string_view text,
                                                           std::string_view compression,
                                                           std::size_t cells);

/// The other way, for the converter: base64 of the ids, compressed as `compression` says.
[[nodiscard]] std::string EncodeBase64Layer(const std::vector<std::uint32_t>& ids,
                                            std::string_view compression);

}  // namespace engine
