/*
 * Two sprite objects are made once and from then on only switched on and off, moved and scaled.
 * Init creates them hidden, Show sets both from the hero's present state, and Destroy removes
 * them. Each is fetched through its Ref and tested before use, so a mark that was never made is
 * passed over while the other still works.
 */
#include "game/control/target_marks.h"

#include "engine/render/renderer.h"
#include "game/combat/unit_system.h"
#include "game/units/unit.h"

namespace game {
namespace {

// Flat on the ground, under every figure.
constexpr int kGroundOrder = -1;

engine::GameObject* Mark(engine::Scene& scene, const char* name,
                         std::shared_ptr<const engine::Sprite> sprite, engine::Color tint) {
  // Leaves before the scene is touched, so a missing sprite adds no empty object to it.
  if (!sprite) return nullptr;
  engine::GameObject& go = scene.CreateObject(name);
  auto& r = go.AddBehaviour<engine::SpriteRenderer>();
  r.sprite = std::move(sprite);
  r.color = tint;
  r.sortingOrder = kGroundOrder;
  go.SetActive(false);
  return &go;
}

}  // namespace

void TargetMarks::Init(engine::Scene& scene, const engine::SpriteLibrary& sprites) {
  targetRing = Mark(scene, "TargetRing", sprites.Find("target_ring"), {1, 1, 1, 1});
  reachRing = Mark(scene, "ReachRing", sprites.Find("reach_ring"), kReachTint);
}

void TargetMarks::Show(const Unit* hero, bool stickHeld) {
  const Unit* target = hero && !hero->atkTargets.empty() ? hero->atkTargets.front() : nullptr;
  if (engine::GameObject* ring = targetRing.Get()) {
    // Only the front target counts: if its object is gone the ring hides and does not move on to
    // the next one.
    const bool shown = target && target->go;
    ring->SetActive(shown);
    if (shown) ring->transform.localPosition = target->go->transform.position();
  }
  if (engine::GameObject* reach = reachRing.Get()) {
    const bool shown = stickHeld && hero && hero->go;
    reach->SetActive(shown);
    if (shown) {
      // What he strikes stands within his reach of his body's edge, give or take the slack;
      // drawn for a foe of his own size, centre to centre.
      const float radius =
          2 * hero->GetRadius() + static_cast<float>(hero->AtkDst()) + UnitSystem::kAttackSlack;
      const auto* r = reach->GetBehaviour<engine::SpriteRenderer>();
      // Dividing by the sprite's own width makes the ring's size independent of its art: extents.x
      // of 0.5 gives a width of 1, so a radius of 1.5 is scaled by 3, while art twice as wide is
      // scaled by 1.5.
      const float across = r && r->sprite ? r->sprite->bounds().extents.x * 2 : 1;
      const float scale = 2 * radius / across;
      reach->transform.localScale = {scale, scale, 1};
      reach->transform.localPosition = hero->go->transform.position();
    }
  }
}

void TargetMarks::Destroy() {
  if (engine::GameObject* ring = targetRing.Get()) ring->Destroy();
  if (engine::GameObject* reach = reachRing.Get()) reach->Destroy();
}

}  // namespace game
