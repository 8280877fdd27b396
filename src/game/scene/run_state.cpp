/*
 * Resets the statics that the services and the interface reach directly, so a run starts with
 * nothing left by the last.
 */
#include "game/scene/run_state.h"

#include "game/hud/ui_system.h"
#include "game/interface/show_debug.h"
#include "game/interface/sound_manager.h"
#include "game/services/ad_controller.h"
#include "game/services/ad_keys.h"
#include "game/services/review_controller.h"

namespace game {

void RunState::Clear() {
  Singleton<AdController>::_instance = nullptr;
  Singleton<AdController>::isApplicationQuitting = false;
  SoundManager::ins = nullptr;
  ShowDebug::ins = nullptr;
  ReviewController::Instance = nullptr;
  // LoadServiceSettings leaves the ids alone when settings.json has no "ads", so old ones would
  // stay.
  AdKeys::androidAppId.clear();
  AdKeys::rewardId.clear();
  AdKeys::interId.clear();
  AdKeys::testRewardId.clear();
  AdKeys::testInterId.clear();
  UISystem::GoToHomeCount = 0;
}

}  // namespace game
