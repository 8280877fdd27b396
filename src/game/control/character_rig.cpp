/*
 * Gear is shown by switching on the children of an anchor whose name matches and switching their
 * siblings off.
 */
#include "game/control/character_rig.h"

#include <string>

namespace game {

void CharacterRig::EnableWeapon(std::string_view itemId) {
  ActivateEquipment(hand.Get(), itemId);
}

void CharacterRig::EnableArmor(std::string_view itemId) {
  // Id "iron" looks for "iron_helmet", "iron_chest" and, under both boots, "iron_boots".
  const std::string id(itemId);
  ActivateEquipment(head.Get(), id + "_helmet");
  ActivateEquipment(body.Get(), id + "_chest");
  ActivateEquipment(boot1.Get(), id + "_boots");
  ActivateEquipment(boot2.Get(), id + "_boots");
}

void CharacterRig::ActivateEquipment(engine::GameObject* parent, std::string_view trName) {
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject& child = parent->child(i);
    // Exact, case-sensitive match: a name no child bears leaves the anchor bare.
    child.SetActive(child.name == trName);
  }
}

void CharacterRig::OnCloned(const engine::CloneMap& map) {
  // A new anchor must join this list, or a clone's copy is not remapped.
  for (auto* anchor : {&hand, &stun, &head, &body, &boot1, &boot2, &buff})
    map.Remap(*anchor);
}

}  // namespace game
