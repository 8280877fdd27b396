/*
 * Stores three on/off switches as integers in PlayerPrefs; the music and sound setters then have a
 * present SoundManager apply them.
 */
#include "game/interface/game_settings.h"

#include "engine/core/storage.h"
#include "game/interface/sound_manager.h"

namespace game {
namespace {

// A key never written reads as 1, and so as on.
bool On(const char* key) {
  return engine::PlayerPrefs::GetInt(key, 1) != 0;
}

void Keep(const char* key, bool on) {
  engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
}

}  // namespace

bool GameSettings::Music() {
  return On(kMusicKey);
}

bool GameSettings::Sounds() {
  return On(kSoundsKey);
}

bool GameSettings::DamageNumbers() {
  return On(kDamageNumbersKey);
}

void GameSettings::SetMusic(bool on) {
  Keep(kMusicKey, on);
  // Comes after Keep, so the stored value is already new; without a manager it is stored all the
  // same.
  if (SoundManager* sound = SoundManager::ins.Get()) sound->ApplySettings();
}

void GameSettings::SetSounds(bool on) {
  Keep(kSoundsKey, on);
  if (SoundManager* sound = SoundManager::ins.Get()) sound->ApplySettings();
}

void GameSettings::SetDamageNumbers(bool on) {
  Keep(kDamageNumbersKey, on);
}

}  // namespace game
