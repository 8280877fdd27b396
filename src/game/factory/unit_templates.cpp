#include "game/factory/unit_templates.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "game/figure/character_rig.h"
#include "game/figure/improved_animator.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Pieces draw over the figure: boots and chest, then the helmet, then the weapon in front.
constexpr int kFigureOrder = 0;
constexpr int kBodyOrder = 1;
constexpr int kHeadOrder = 2;
constexpr int kHandOrder = 3;

// The feet are the figure's origin; the body is a disc round the lower half of its tile.
constexpr float kBodyRadius = 0.35f;
constexpr engine::Vec2 kBodyOffset{0, 0.3f};
// Over the head and its bar, in world units above the feet.
constexpr float kShieldHeight = 1.9f;

engine::GameObject& Anchor(engine::GameObject& figure, std::string name) {
  return figure.AddChild(std::move(name));  // at the figure's origin: pieces share its pivot
}

void AddPiece(engine::GameObject& anchor, const std::string& sprite,
              const engine::SpriteLibrary& sprites, int order) {
  engine::GameObject& piece = anchor.AddChild(sprite);
  auto& r = piece.AddBehaviour<engine::SpriteRenderer>();
  r.sprite = sprites.Find(sprite);
  r.sortingOrder = order;
  piece.SetActive(false);  // the rig shows what is equipped
}

bool HasDieState(const engine::AnimatorController& controller) {
  for (const engine::AnimatorLayer& layer : controller.layers)
    for (const engine::AnimatorState& state : layer.states)
      if (state.name == "Die") return true;
  return false;
}

// The sprite names of the equipment sheet's index, in name order.
std::vector<std::string> EquipmentNames(const fs::path& content) {
  const fs::path file = content / "sprites" / "equipment.json";
  std::vector<std::string> names;
  const std::optional<nlohmann::json> read = engine::ReadContentJsonFile(file);
  if (!read) return names;  // no equipment art: nobody wears anything
  const nlohmann::json& doc = *read;
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
    throw engine::ContentError(file.string(), "sprites", "expected an object of sprites");
  for (const auto& [name, rect] : doc["sprites"].items())
    names.push_back(name);
  return names;
}

}  // namespace

std::unique_ptr<engine::GameObject> MakeUnitTemplate(
    std::string_view name, std::shared_ptr<const engine::AnimatorController> controller,
    const engine::SpriteLibrary& sprites, std::span<const std::string> equipment, bool revives) {
  auto root = std::make_unique<engine::GameObject>(std::string(name));
  // The figure, its equipment and its bar sort as one by the feet.
  root->AddBehaviour<engine::SortingGroup>();
  root->AddBehaviour<engine::Rigidbody2D>();
  auto& body = root->AddBehaviour<engine::CircleCollider2D>();
  body.radius = kBodyRadius;
  body.offset = kBodyOffset;

  // The figure is the root's first child: it is turned to face the view direction, and its
  // death clip removes its parent, the whole unit.
  engine::GameObject& figure = root->AddChild("Figure");
  auto& renderer = figure.AddBehaviour<engine::SpriteRenderer>();
  renderer.sprite = sprites.Find(std::string(name) + "_idle_0");
  renderer.sortingOrder = kFigureOrder;
  figure.AddBehaviour<engine::Animator>(std::move(controller));
  figure.AddBehaviour<ImprovedAnimator>();
  auto& rig = figure.AddBehaviour<CharacterRig>();
  engine::GameObject& hand = Anchor(figure, "Hand");
  engine::GameObject& head = Anchor(figure, "Head");
  engine::GameObject& chest = Anchor(figure, "Body");
  engine::GameObject& boot1 = Anchor(figure, "Boot1");
  engine::GameObject& boot2 = Anchor(figure, "Boot2");
  rig.hand = hand;
  rig.head = head;
  rig.body = chest;
  rig.boot1 = boot1;
  rig.boot2 = boot2;
  // The buff's aura: a warm ring on the ground round the feet while the buff lasts.
  engine::GameObject& aura = figure.AddChild("BuffAura");
  auto& ring = aura.AddBehaviour<engine::SpriteRenderer>();
  ring.sprite = sprites.Find("reach_ring");
  ring.color = {1, 0.62f, 0.2f, 0.85f};
  ring.sortingOrder = kFigureOrder - 1;
  aura.transform.localScale = {0.45f, 0.45f, 1};
  aura.SetActive(false);
  rig.buff = aura;
  if (revives) {
    // The revive's protection: a shield over the head, above the bar, while no hit can harm him.
    engine::GameObject& shield = figure.AddChild("ReviveShield");
    auto& mark = shield.AddBehaviour<engine::SpriteRenderer>();
    mark.sprite = sprites.Find("revive_shield");
    mark.sortingOrder = kHandOrder + 1;
    shield.transform.localPosition = {0, kShieldHeight, 0};
    shield.SetActive(false);
    rig.stun = shield;
  }

  for (const std::string& piece : equipment) {
    if (piece.ends_with("_helmet")) {
      AddPiece(head, piece, sprites, kHeadOrder);
    } else if (piece.ends_with("_chest")) {
      AddPiece(chest, piece, sprites, kBodyOrder);
    } else if (piece.ends_with("_boots")) {
      AddPiece(boot1, piece, sprites, kBodyOrder);
      AddPiece(boot2, piece, sprites, kBodyOrder);
    } else {
      AddPiece(hand, piece, sprites, kHandOrder);
    }
  }
  return root;
}

UnitTemplates KeepUnitTemplates(engine::Scene& scene, const fs::path& content,
                                const engine::SpriteLibrary& sprites) {
  const fs::path folder = content / "anim";
  const std::string suffix = ".controller.json";
  std::vector<fs::path> files;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string file = entry.path().filename().string();
      if (file.size() > suffix.size() && file.ends_with(suffix)) files.push_back(entry.path());
    }
  std::sort(files.begin(), files.end());

  const std::vector<std::string> equipment = EquipmentNames(content);
  const auto lookup = [&](std::string_view n) { return sprites.Find(n); };
  UnitTemplates out;
  for (const fs::path& file : files) {
    auto controller = std::make_shared<const engine::AnimatorController>(
        engine::LoadAnimatorController(file, lookup));
    if (!HasDieState(*controller)) continue;
    const std::string fileName = file.filename().string();
    const std::string name = fileName.substr(0, fileName.size() - suffix.size());
    const bool hero = name == "player";
    engine::GameObject& kept = scene.KeepTemplate(MakeUnitTemplate(
        name, std::move(controller), sprites,
        hero ? std::span<const std::string>(equipment) : std::span<const std::string>(), hero));
    out.emplace(name, kept);
  }
  return out;
}

}  // namespace game
