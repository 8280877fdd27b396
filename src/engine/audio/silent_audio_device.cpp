/*
 * Keeps a timed list of live sounds in place of real output. Play adds an entry under a new id,
 * which the other calls look up, and Advance counts down and drops finished ones. Time passes only
 * through Advance, so a sound stays live until then or until Stop.
 */
#include "engine/audio/silent_audio_device.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace engine {

SilentAudioDevice::SilentAudioDevice() {
  // A fight starts sounds all the time: their records take no new room.
  started_.reserve(kHistory);
  live_.reserve(kMaxVoices);
}

Voice SilentAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume,
                              bool loop) {
  if (!clip) return {};
  // As the sound card: a sound starts only on a free voice.
  if (live_.size() == kMaxVoices) return {};
  Sound sound{clip->name(), std::clamp(volume, 0.0f, 1.0f), loop};
  // Dropping the oldest record before the push keeps the list within its reserved room.
  if (started_.size() == kHistory) started_.erase(started_.begin());
  // A copy, so a later SetVolume changes the live sound but not this record.
  started_.push_back(sound);
  ++startedCount_;
  const Voice voice{nextId_++};
  live_.push_back({voice.id, std::move(sound), clip->length()});
  return voice;
}

void SilentAudioDevice::Stop(Voice voice) {
  std::erase_if(live_, [&](const Live& l) { return l.id == voice.id; });
}

void SilentAudioDevice::SetVolume(Voice voice, float volume) {
  for (Live& l : live_)
    if (l.id == voice.id) l.sound.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SilentAudioDevice::IsPlaying(Voice voice) const {
  return std::any_of(live_.begin(), live_.end(), [&](const Live& l) { return l.id == voice.id; });
}

void SilentAudioDevice::Advance(float seconds) {
  for (Live& l : live_)
    if (!l.sound.loop) l.remaining -= seconds;
  // A 0.5 second clip goes after two steps of 0.25, as exactly zero counts as ended.
  std::erase_if(live_, [](const Live& l) { return !l.sound.loop && l.remaining <= 0; });
}

std::vector<SilentAudioDevice::Sound> SilentAudioDevice::playing() const {
  std::vector<Sound> out;
  out.reserve(live_.size());
  for (const Live& l : live_)
    out.push_back(l.sound);
  return out;
}

}  // namespace engine
