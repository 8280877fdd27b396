#pragma once
// The player's switches, kept in the preferences (1 on, 0 off; absent: on), so that a muted
// game stays muted after a restart. The keys are short enough to be looked up without an
// allocation, so the switches can be read every frame.

namespace game {

class GameSettings {
 public:
  static constexpr const char* kMusicKey = "music_on";
  static constexpr const char* kSoundsKey = "sounds_on";
  static constexpr const char* kDamageNumbersKey = "damage_numbers";

  [[nodiscard]] static bool Music();
  [[nodiscard]] static bool Sounds();
  [[nodiscard]] static bool DamageNumbers();
  /// Each keeps the switch at once; the sound ones also tell the sound manager.
  static void SetMusic(bool on);
  static void SetSounds(bool on);
  static void SetDamageNumbers(bool on);
};

}  // namespace game
