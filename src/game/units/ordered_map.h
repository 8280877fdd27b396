#pragma once
// A small map from text keys that keeps its entries in insertion order. Stat lines, purses and
// companion records are enumerated in the order they were added, and replacing a value keeps its
// place. The maps hold a dozen entries at most, so a linear search beats hashing; it reads a
// small tag per entry (the key's length and first bytes), which settles short keys, and compares
// the text of a longer key only where its tag agrees.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"

namespace game {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<const std::string, V>;

  [[nodiscard]] V* Find(std::string_view key) {
    const std::uint64_t tag = Tag(key);
    const bool exact = key.size() <= kTagBytes;
    for (std::size_t i = 0; i < tags_.size(); ++i)
      if (tags_[i] == tag && (exact || entries_[i].first == key)) return &entries_[i].second;
    return nullptr;
  }
  [[nodiscard]] const V* Find(std::string_view key) const {
    return const_cast<OrderedMap*>(this)->Find(key);
  }
  [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  /// The value of `key`; throws std::out_of_range naming the key when it is absent.
  [[nodiscard]] V& At(std::string_view key) {
    if (V* v = Find(key)) return *v;
    throw std::out_of_range("key not found: \"" + std::string(key) + "\"");
  }
  [[nodiscard]] const V& At(std::string_view key) const {
    return const_cast<OrderedMap*>(this)->At(key);
  }

  /// Stores `value` under `key`: in place when the key exists, else at the end. Returns it.
  V& Set(std::string_view key, V value) {
    if (V* v = Find(key)) return *v = std::move(value);
    return Append(key, std::move(value));
  }
  /// Appends a new key; throws std::invalid_argument naming the key when it is already there.
  V& Add(std::string_view key, V value) {
    if (Contains(key))
      throw std::invalid_argument("an entry with the key \"" + std::string(key) +
                                  "\" already exists");
    return Append(key, std::move(value));
  }

  [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    tags_.clear();
  }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  // The key's length in the top byte over its first 7 bytes: for a key of up to 7 bytes equal
  // tags mean equal keys. Constant for a constant key.
  static constexpr std::size_t kTagBytes = 7;
  static constexpr std::uint64_t Tag(std::string_view key) {
    std::uint64_t tag = static_cast<std::uint64_t>(std::min<std::size_t>(key.size(), 255)) << 56;
    for (std::size_t i = 0; i < std::min(key.size(), kTagBytes); ++i)
      tag |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * i);
    return tag;
  }
  V& Append(std::string_view key, V value) {
    tags_.reserve(tags_.size() + 1);  // so that the tag's push cannot fail after the entry's
    V& added = entries_.emplace_back(std::string(key), std::move(value)).second;
    tags_.push_back(Tag(key));
    return added;
  }

  // Pooled: every monster that comes back copies its stat lines and purse.
  engine::PoolVector<Entry> entries_;
  engine::PoolVector<std::uint64_t> tags_;  // by entry
};

}  // namespace game
