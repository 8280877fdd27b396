/*
 * Loads WAV files into named clips and keeps them in a map sorted by name. Clips::Load collects
 * the paths, sorts them, then loads and adds one at a time; an exception on the way abandons the
 * whole set.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/content_error.h"
#include "engine/core/content_file.h"

namespace engine {
namespace {

bool IsWav(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // Lower-casing lets "Hit.WAV" count too. The unsigned char parameter matters because
  // std::tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".wav";
}

}  // namespace

AudioClip::AudioClip(std::string name, Pcm pcm) : name_(std::move(name)), pcm_(std::move(pcm)) {
  // A rate of 0 leaves the length at 0 and avoids the division. 22050 frames at a rate of 44100
  // give 0.5 s.
  if (pcm_.sampleRate > 0)
    length_ = static_cast<float>(static_cast<double>(pcm_.frames()) / pcm_.sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  const std::string bytes = ReadContentFile(file);
  return std::make_shared<const AudioClip>(file.stem().string(), DecodeWav(bytes, file.string()));
}

Clips Clips::Load(const std::filesystem::path& folder) {
  std::error_code ec;
  // With the error code, a failed query yields false instead of throwing, so it ends in the
  // ContentError below.
  if (!std::filesystem::is_directory(folder, ec))
    throw ContentError(folder.string(), "", "the sound folder does not exist");
  // Sorted, so that which of two clashing files is reported does not depend on the file system.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && IsWav(entry.path())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  Clips clips;
  for (const auto& file : files) {
    auto clip = AudioClip::Load(file);
    // Checked before Add so that the error names the file. "Hit.WAV" and "Hit.wav" side by side
    // would clash, as both have the stem "Hit".
    if (clips.Contains(clip->name()))
      throw ContentError(file.string(), clip->name(), "another sound file has this clip name");
    clips.Add(std::move(clip));
  }
  return clips;
}

void Clips::Add(std::shared_ptr<const AudioClip> clip) {
  if (!clip) throw std::invalid_argument("Clips::Add: no clip");
  // Copied first because the pointer is moved into the map below, and the message still needs the
  // name.
  const std::string name = clip->name();
  if (!byName_.emplace(name, std::move(clip)).second)
    throw std::invalid_argument("Clips::Add: a clip named " + name + " exists already");
}

std::shared_ptr<const AudioClip> Clips::Find(std::string_view name) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> Clips::Names() const {
  std::vector<std::string> out;
  out.reserve(byName_.size());
  for (const auto& [name, clip] : byName_)
    out.push_back(name);
  return out;
}

}  // namespace engine
