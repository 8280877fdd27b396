#pragma once
// A small map from text keys that keeps its entries in insertion order. Stat lines, purses and
// companion records are enumerated in the order they were added, and replacing a value keeps its
// place. The maps hold a dozen entries at most, so a linear search beats hashing.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  [[nodiscard]] V* Find(std::string_view key) {
    for (auto& [k, v] : entries_)
      if (k == key) return &v;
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
    return entries_.emplace_back(std::string(key), std::move(value)).second;
  }
  /// Appends a new key; throws std::invalid_argument naming the key when it is already there.
  V& Add(std::string_view key, V value) {
    if (Contains(key))
      throw std::invalid_argument("an entry with the key \"" + std::string(key) +
                                  "\" already exists");
    return entries_.emplace_back(std::string(key), std::move(value)).second;
  }

  [[nodiscard]] int size() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace game
