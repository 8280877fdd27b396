#include "game/interface/ui_system.h"

#include "game/interface/sound_manager.h"

namespace game {

void UISystem::BuffPlayer() {
  if (players == nullptr || players->Count() == 0) return;
  players->Get2(0).value.EnableBuff();
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("fart");
}

}  // namespace game
