#pragma once
// The HUD's counters ("gold", "pet", "enemy"), keyed by the names of their scene objects. The
// counters are collected once, when the bar is created; a key without a counter is ignored.

#include <fmt/format.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/scene/game_object.h"
#include "game/interface/wallet_item_ui.h"

namespace game {

class WalletUI : public engine::BehaviourOf<WalletUI> {
 public:
  /// Every active counter below the bar when it was created, by scene-object name.
  std::map<std::string, engine::Ref<WalletItemUI>, std::less<>> slotMap;

  /// Shows the value's text form (integers in decimal) on the counter.
  template <class T>
  void Set(std::string_view key, const T& value) {
    SetText(key, fmt::format("{}", value));
  }
  /// Shows or hides the counter's scene object.
  void Enable(std::string_view key, bool enable);
  /// Fires the counter's "red" animation to draw the eye to it.
  void PlayAnimation(std::string_view key);

 protected:
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override {
    for (auto& [name, item] : slotMap)
      map.Remap(item);
  }

 private:
  [[nodiscard]] WalletItemUI* Find(std::string_view key) const;
  void SetText(std::string_view key, std::string text);
};

}  // namespace game
