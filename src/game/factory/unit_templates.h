#pragma once
// The figures of the units, built in code from our art: what a unit definition's "template"
// names and BuildEntity instantiates. Each is a root with the body and the collider; below it the
// figure with its renderer, its animator and the animator's front end and the equipment rig, whose
// anchors hold one hidden piece per equipment sprite, named by its item id. The overhead display
// is not part of a figure: the factory gives every unit a copy of the frame's display.

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"

namespace game {

/// Unit figures by name, kept by the scene.
using UnitTemplates = std::map<std::string, engine::Ref<engine::GameObject>, std::less<>>;

/// The figure `name` with its controller, first showing the sprite `name`_idle_0. `equipment`
/// names the pieces of its rig: "<id>_helmet", "<id>_chest" and "<id>_boots" go under the head,
/// the body and both boots, any other name under the hand. A figure that `revives` carries the
/// shield shown over its head while a revive protects it.
[[nodiscard]] std::unique_ptr<engine::GameObject> MakeUnitTemplate(
    std::string_view name, std::shared_ptr<const engine::AnimatorController> controller,
    const engine::SpriteLibrary& sprites, std::span<const std::string> equipment, bool revives);

/// A figure for every controller in `content`/anim that has a Die state (units die; the portal
/// does not), kept by `scene`. Only the hero ("player") is drawn to wear equipment: his rig
/// holds every sprite of the equipment sheet (`content`/sprites/equipment.json), the monsters'
/// rigs are empty. He alone is revived, so he alone carries the revive's shield. Throws
/// ContentError naming a broken controller or sheet index.
[[nodiscard]] UnitTemplates KeepUnitTemplates(engine::Scene& scene,
                                              const std::filesystem::path& content,
                                              const engine::SpriteLibrary& sprites);

}  // namespace game
