/*
 * Shows the equipped pieces of a figure and keeps them in place while its sprite changes. The
 * Enable methods switch pieces on by name; LateUpdate compares the figure's current sprite with
 * the one last posed and calls Pose when it differs. Pose takes the offsets stored in that sprite
 * and moves the anchors, or in the hand the single pieces. An anchor that is not set is skipped.
 */
#include "game/figure/character_rig.h"

#include <string>

#include "engine/render/renderer.h"

namespace game {

void CharacterRig::EnableWeapon(std::string_view itemId) {
  ActivateEquipment(hand.Get(), itemId);
}

void CharacterRig::EnableArmor(std::string_view itemId) {
  const std::string id(itemId);
  ActivateEquipment(head.Get(), id + "_helmet");
  ActivateEquipment(body.Get(), id + "_chest");
  ActivateEquipment(boot1.Get(), id + "_boots");
  ActivateEquipment(boot2.Get(), id + "_boots");
}

// Children named exactly trName end up active and the others hidden, so putting on one piece takes
// off the former. A name without a match leaves the anchor bare.
void CharacterRig::ActivateEquipment(engine::GameObject* parent, std::string_view trName) {
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject& child = parent->child(i);
    child.SetActive(child.name == trName);
  }
}

namespace {

void Place(engine::GameObject* go, const engine::SpritePose* pose, float pixelsPerUnit) {
  if (!go) return;
  if (!pose) {
    go->transform.localPosition = {0, 0, 0};
    go->transform.localEulerAngles = {0, 0, 0};
    return;
  }
  // Pose offsets are in pixels: 8 pixels at 16 per unit move the object by 0.5.
  go->transform.localPosition = {pose->offset.x / pixelsPerUnit, pose->offset.y / pixelsPerUnit, 0};
  go->transform.localEulerAngles = {0, 0, pose->degrees};
}

}  // namespace

void CharacterRig::Pose(const engine::Sprite* frame) {
  posedFrame_ = frame;
  posedHandPieces_ = hand ? hand->childCount() : 0;
  const float ppu = frame ? frame->pixelsPerUnit : 16;
  auto pose = [&](std::string_view anchor) { return frame ? frame->Pose(anchor) : nullptr; };
  Place(head.Get(), pose("head"), ppu);
  Place(body.Get(), pose("body"), ppu);
  Place(boot1.Get(), pose("boots"), ppu);
  Place(boot2.Get(), pose("boots"), ppu);
  if (engine::GameObject* h = hand.Get()) {
    // The hand's pieces are placed one by one because a bow can have its own pose; in a frame
    // without one it takes the hand's.
    const engine::SpritePose* bow = pose("bow");
    for (int i = 0; i < h->childCount(); ++i) {
      engine::GameObject& piece = h->child(i);
      Place(&piece, bow && piece.name.starts_with("bow") ? bow : pose("hand"), ppu);
    }
  }
}

void CharacterRig::LateUpdate() {
  const auto* figure = gameObject().GetBehaviour<engine::SpriteRenderer>();
  const engine::Sprite* frame = figure ? figure->sprite.get() : nullptr;
  // The hand's pieces are counted, so that one added since is placed too.
  if (frame == posedFrame_ && posedHandPieces_ >= 0 &&
      posedHandPieces_ == (hand ? hand->childCount() : 0))
    return;
  Pose(frame);
}

void CharacterRig::OnCloned(const engine::CloneMap& map) {
  for (auto* anchor : {&hand, &stun, &head, &body, &boot1, &boot2, &buff})
    map.Remap(*anchor);
  // The copy's anchors are its own: place them afresh.
  posedHandPieces_ = -1;
}

}  // namespace game
