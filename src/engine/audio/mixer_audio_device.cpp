// The sound card twin, over SDL2_mixer: one mixer channel per voice, clips converted once to the
// card's format and kept for the run.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Enough for the music and a burst of overlapping effects; a sound beyond that is dropped.
constexpr int kChannels = static_cast<int>(kMaxVoices);

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

// A clip in the card's format. The chunk points into `bytes`, so it goes first.
struct Converted {
  std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
  std::vector<Uint8> bytes;
  std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
};

class MixerAudioDevice final : public AudioDevice {
 public:
  MixerAudioDevice(int rate, Uint16 format, int channels)
      : rate_(rate), format_(format), channels_(channels), channelVoice_(kChannels, 0) {}

  ~MixerAudioDevice() override {
    Mix_HaltChannel(-1);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Voice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
    if (!clip) return {};
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return {};
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
      log::Debug("audio: {} not played: {}", clip->name(), Mix_GetError());
      return {};
    }
    Mix_Volume(channel, MixerVolume(volume));
    const Voice voice{nextId_++};
    channelVoice_[static_cast<std::size_t>(channel)] = voice.id;
    return voice;
  }

  void Stop(Voice voice) override {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
  }

  void SetVolume(Voice voice, float volume) override {
    if (const int channel = ChannelOf(voice); channel >= 0)
      Mix_Volume(channel, MixerVolume(volume));
  }

  [[nodiscard]] bool IsPlaying(Voice voice) const override { return ChannelOf(voice) >= 0; }
  void Advance(float /*seconds*/) override {}  // the card keeps its own time
  [[nodiscard]] bool silent() const override { return false; }

 private:
  // The channel still playing this voice, or -1 once it ended or was taken by a newer voice.
  [[nodiscard]] int ChannelOf(Voice voice) const {
    if (!voice) return -1;
    for (int c = 0; c < kChannels; ++c)
      if (channelVoice_[static_cast<std::size_t>(c)] == voice.id) return Mix_Playing(c) ? c : -1;
    return -1;
  }

  Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.chunk.get();
    const Pcm& pcm = clip->pcm();
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), pcm.sampleRate, format_,
                           static_cast<Uint8>(channels_), rate_),
        &SDL_FreeAudioStream);
    const auto inBytes = static_cast<int>(pcm.samples.size() * sizeof(std::int16_t));
    if (!stream || SDL_AudioStreamPut(stream.get(), pcm.samples.data(), inBytes) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
      log::Error("audio: cannot convert the clip {}: {}", clip->name(), SDL_GetError());
      return nullptr;
    }
    Converted converted{
        clip, std::vector<Uint8>(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get()))),
        nullptr};
    const int got = SDL_AudioStreamGet(stream.get(), converted.bytes.data(),
                                       static_cast<int>(converted.bytes.size()));
    if (got <= 0) {
      log::Error("audio: cannot convert the clip {}: {}", clip->name(), SDL_GetError());
      return nullptr;
    }
    converted.bytes.resize(static_cast<std::size_t>(got));
    converted.chunk.reset(
        Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size())));
    if (!converted.chunk) {
      log::Error("audio: cannot load the clip {}: {}", clip->name(), Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* chunk = converted.chunk.get();
    cache_.emplace(clip.get(), std::move(converted));
    return chunk;
  }

  int rate_;
  Uint16 format_;
  int channels_;
  std::vector<std::uint32_t> channelVoice_;  // the voice each mixer channel last started
  std::unordered_map<const AudioClip*, Converted> cache_;
  std::uint32_t nextId_ = 1;
};

std::unique_ptr<AudioDevice> Silent(const std::string& why) {
  log::Info("audio: {}; the game plays without sound", why);
  return std::make_unique<SilentAudioDevice>();
}

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
  if (headless) return std::make_unique<SilentAudioDevice>();
  // SDL_mixer has one output per process; a second device would share (and close) it.
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) return Silent("the sound card is in use");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Silent(std::string("no sound device (") + SDL_GetError() + ")");
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
    const std::string why = std::string("cannot open the sound device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(why);
  }
  Mix_AllocateChannels(kChannels);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  log::Debug("audio: {} Hz, {} channels", rate, channels);
  return std::make_unique<MixerAudioDevice>(rate, format, channels);
}

}  // namespace engine
