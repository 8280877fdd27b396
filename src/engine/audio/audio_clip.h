#pragma once
// Sounds loaded from the content folder: one clip per WAV file, named by the file's stem
// ("sounds/Hit_1.wav" is the clip "Hit_1").

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/wav.h"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, Pcm pcm);

  /// Reads a WAV file; the clip takes the file's stem as its name. Throws ContentError naming the
  /// file when it cannot be read or is not a WAV we can play.
  static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file);

  [[nodiscard]] const std::string& name() const { return name_; }
  /// Duration in seconds.
  [[nodiscard]] float length() const { return length_; }
  [[nodiscard]] const Pcm& pcm() const { return pcm_; }

 private:
  std::string name_;
  Pcm pcm_;
  float length_ = 0;
};

/// The clips of a folder, by name.
class Clips {
 public:
  /// Every ".wav" file directly in `folder` (other files are ignored). Throws ContentError naming
  /// the folder when it does not exist, naming the file for a WAV that cannot be read or whose
  /// name another clip already has.
  static Clips Load(const std::filesystem::path& folder);

  /// Adds a clip under its name; throws std::invalid_argument when the name is taken.
  void Add(std::shared_ptr<const AudioClip> clip);
  /// The clip of that name, or nullptr: the caller decides what a missing name means.
  [[nodiscard]] std::shared_ptr<const AudioClip> Find(std::string_view name) const;
  [[nodiscard]] bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  [[nodiscard]] std::size_t size() const { return byName_.size(); }
  /// The names in sorted order.
  [[nodiscard]] std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> byName_;
};

}  // namespace engine
