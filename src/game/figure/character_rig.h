#pragma once
// The equipment anchors of a figure: one child per weapon under the hand, one child per armour
// piece under head, body and both boots, matched by name; and the stun and buff markers. After
// the animators have run, the anchors take the places that the figure's current frame gives
// them, so the pieces walk, strike and fall with the figure.

#include <string_view>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace game {

class CharacterRig final : public engine::BehaviourOf<CharacterRig> {
  // Declared first, next to the behaviour's own flags, which a frame reads too. What the anchors
  // were last placed by: a frame stays on show for several game frames, and a figure's anchors
  // and pieces are the same while it does; placing them again would give the same values, so the
  // late update passes them by without touching them.
  const engine::Sprite* posedFrame_ = nullptr;
  int posedHandPieces_ = -1;  // -1: not placed yet

 public:
  // Anchors are held by their objects, so a missing or destroyed one reads as empty and is
  // skipped.
  engine::Ref<engine::GameObject> hand;
  engine::Ref<engine::GameObject> stun;
  engine::Ref<engine::GameObject> head;
  engine::Ref<engine::GameObject> body;
  engine::Ref<engine::GameObject> boot1;
  engine::Ref<engine::GameObject> boot2;
  engine::Ref<engine::GameObject> buff;

  /// Shows, under the hand, exactly the child named `itemId`.
  void EnableWeapon(std::string_view itemId);
  /// Shows exactly `itemId`_helmet, `itemId`_chest and `itemId`_boots on both feet; the empty id
  /// looks for "_helmet", "_chest" and "_boots", so a template without them shows no armour.
  void EnableArmor(std::string_view itemId);
  /// Shows every direct child of `parent` exactly when its name is `trName`; nothing for an
  /// absent parent.
  static void ActivateEquipment(engine::GameObject* parent, std::string_view trName);

  /// Places the anchors by the poses of `frame` (nullptr: all at the figure's origin): head,
  /// body and both boots by theirs, each weapon by the hand's, a bow ("bow_...") by the bow's
  /// when the frame has one.
  void Pose(const engine::Sprite* frame);

 protected:
  void LateUpdate() override;
  void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace game
