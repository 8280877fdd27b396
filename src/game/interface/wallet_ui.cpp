/*
 * Keeps a lookup from scene-object names to the currency bar's counters and routes each change
 * through it. Awake fills the map; until then every key is unknown, and Find's null result turns
 * the calls into no-ops.
 */
#include "game/interface/wallet_ui.h"

#include "engine/anim/animator.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"

namespace game {

void WalletUI::Awake() {
  slotMap.clear();
  for (WalletItemUI* item : gameObject().GetBehavioursInChildren<WalletItemUI>()) {
    const std::string& key = item->gameObject().name;
    // emplace leaves an existing entry alone, so a duplicate name is logged and the earlier
    // counter stays.
    if (!slotMap.emplace(key, item).second)
      engine::log::Error("the currency bar {} has two counters named \"{}\"; the first one counts",
                         name(), key);
  }
}

WalletItemUI* WalletUI::Find(std::string_view key) const {
  const auto it = slotMap.find(key);
  return it == slotMap.end() ? nullptr : it->second.Get();
}

void WalletUI::SetText(std::string_view key, std::string text) {
  if (WalletItemUI* item = Find(key); item && item->text) item->text->text = std::move(text);
}

void WalletUI::Enable(std::string_view key, bool enable) {
  if (WalletItemUI* item = Find(key)) item->gameObject().SetActive(enable);
}

void WalletUI::PlayAnimation(std::string_view key) {
  WalletItemUI* item = Find(key);
  if (!item) return;
  static constexpr int kRed = engine::StringToHash("red");
  // A counter without an animator is left as it is, though "play" is still logged.
  if (auto* animator = item->gameObject().GetBehaviour<engine::Animator>())
    animator->SetTrigger(kRed);
  engine::log::Debug("play");
}

}  // namespace game
