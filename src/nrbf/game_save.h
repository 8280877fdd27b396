// The save file: one message holding a Client.GameSave graph, laid out byte for byte as the
// reference serializer lays it out, so saves move freely between us and any conforming reader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/format.h"

namespace nrbf {

// Library display name our writer puts in the file. The list type names embed it, so it decides
// bytes all over the file; readers accept any.
inline constexpr std::string_view kDefaultLibrary =
    "Packwarden, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A list member as a file can hold it: the list itself may be null, and so may any entry.
// Default-constructed lists are empty, not null.
template <class T>
using SaveList = std::optional<std::vector<std::optional<T>>>;

struct ItemSave {
  std::optional<std::string> id;  // UTF-8
  std::int32_t level = 0;
  bool equipped = false;
  bool sold = false;
  bool operator==(const ItemSave&) const = default;
};

struct GermonSave {
  std::optional<std::string> id;
  std::int32_t level = 0;
  std::int32_t kills = 0;
  bool equipped = false;
  bool operator==(const GermonSave&) const = default;
};

struct MobSave {
  std::optional<std::string> id;
  std::int32_t level = 0;
  bool operator==(const MobSave&) const = default;
};

struct PlayerSave {
  SaveList<ItemSave> items{std::in_place};
  SaveList<GermonSave> germons{std::in_place};
  std::int32_t gold = 0;
  SaveList<MobSave> mobs{std::in_place};
  bool operator==(const PlayerSave&) const = default;
};

struct GameSave {
  std::int32_t wave = 0;
  std::optional<PlayerSave> playerSave{std::in_place};
  bool operator==(const GameSave&) const = default;
};

// The bytes the reference serializer writes for `save` under library display name `library`.
// Every non-empty id counts as a string object of its own and all empty ids as one shared object,
// which is how the golden files number them. Throws std::invalid_argument when an id or the
// library name is not valid UTF-8.
std::vector<std::uint8_t> WriteGameSave(const GameSave& save,
                                        std::string_view library = kDefaultLibrary);

// Decodes a save written by any conforming writer, under any library name; bytes after the end
// of the message are ignored. Throws FormatError on anything else.
GameSave ReadGameSave(std::span<const std::uint8_t> bytes);

// "System.Collections.Generic.List`1[[<elementClass>, <library>]]".
std::string ListTypeName(std::string_view elementClass, std::string_view library);

// Length of the backing array of a list filled by `count` appends, which is what lands in the
// file: 0, then 4 doubling until it holds them all.
std::int32_t ListCapacity(std::int32_t count);

}  // namespace nrbf
