/*
 * Turns the map's object layer into scene objects in two passes. The first walks the layer in
 * order, gives each object a child under the level root and lets its class decide which behaviour,
 * picture and button it gets. Teleport targets are only noted by name there, and the second pass
 * resolves them once all names are known. A content mistake throws ContentError at once, and the
 * children made before the throw stay under the root.
 */
#include "game/world/map_object_builder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/content_error.h"
#include "engine/render/renderer.h"
#include "engine/ui/builder.h"
#include "engine/ui/floating_layout.h"
#include "game/world/action_on_map.h"
#include "game/world/action_on_map_system.h"
#include "game/world/gen_portal.h"
#include "game/world/healer.h"
#include "game/world/teleport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::ui::TextAnchor;

constexpr std::string_view kLayer = "objects";
// Four canvas units to an art pixel: the buttons' sprites draw pixel for pixel with the world.
constexpr float kUnits = 64;

// One object's view for the helpers, made anew on each turn of the loop in BuildMapObjects. It
// refers to the map and the sprites without owning them, so it must not outlive that call.
struct Context {
  const engine::TiledMap& map;
  const engine::SpriteLibrary& sprites;
  std::string at;  // "layers[objects].objects[name]"
  engine::Properties props;
};

// A misspelt property would otherwise be ignored without a word.
void AllowOnly(const Context& c, const std::set<std::string_view>& allowed) {
  // The first property outside the set throws; with an empty set, as for the portal, healers and
  // points, a single property is already an error.
  for (const engine::Property& p : c.props.items)
    if (!allowed.contains(p.name))
      throw engine::ContentError(c.map.file, c.at + "." + p.name,
                                 "is not a property of this class");
}

void Picture(engine::GameObject& go, const engine::SpriteLibrary& sprites, const std::string& name,
             const Context& c) {
  // An empty name is no error: an action object without a `sprite` property passes one and stays
  // without a picture.
  if (name.empty()) return;
  auto sprite = sprites.Find(name);
  if (!sprite) throw engine::ContentError(c.map.file, c.at, "no sprite is named \"" + name + "\"");
  auto& r = go.AddBehaviour<engine::SpriteRenderer>();
  r.sprite = std::move(sprite);
}

// Which buttons keep their place when they meet on the screen: the portal's, then the other
// objects', and the corpses' step aside (their own priority is 0).
constexpr int kPortalPriority = 2;
constexpr int kObjectPriority = 1;

// The floating button over an object: a world canvas `lift` units above it, which steps aside on
// the screen for the HUD and for other floating buttons.
engine::ui::Button& FloatingButton(engine::GameObject& object, const engine::SpriteLibrary& sprites,
                                   const std::string& caption, float lift,
                                   engine::GameObject** canvasOut = nullptr,
                                   int priority = kObjectPriority) {
  engine::GameObject& ui = object.AddChild("UI");
  ui.transform.localPosition = {0, lift, 0};
  engine::ui::MakeWorldCanvas(ui, {200, 150}, {0.5f, 0}, 20, kUnits, true);
  ui.AddBehaviour<engine::ui::FloatingCanvas>().priority = priority;
  // Centred by its numbers: 20 on the left, 160 of button and 20 on the right make up the canvas
  // width of 200.
  engine::ui::Button& button = engine::ui::AddTextButton(ui, "Button", caption, {20, 0}, {160, 64},
                                                         sprites.Find("ui_button"), 26);
  button.gameObject().SetActive(false);  // shown while the hero is near
  if (canvasOut != nullptr) *canvasOut = &ui;
  return button;
}

void BuildPortal(engine::GameObject& go, const Context& c) {
  AllowOnly(c, {});
  go.AddBehaviour<engine::SpriteRenderer>().sprite = c.sprites.Find("portal_idle_0");
  // For a map in content/maps the two parent steps give content, so the controller is looked for
  // at content/anim/portal.controller.json. Without that file the portal keeps its still sprite.
  const fs::path controller =
      fs::path(c.map.file).parent_path().parent_path() / "anim" / "portal.controller.json";
  if (fs::exists(controller)) {
    auto lookup = [&](std::string_view n) { return c.sprites.Find(n); };
    go.AddBehaviour<engine::Animator>(std::make_shared<const engine::AnimatorController>(
        engine::LoadAnimatorController(controller, lookup)));
  }
  engine::GameObject* ui = nullptr;
  auto& portal = go.AddBehaviour<GenPortal>();
  // The canvas has to come back through `ui` because the level label hangs on it directly; below
  // the button it would vanish whenever the hero walks away.
  portal.Button = FloatingButton(go, c.sprites, "Enter", 2.1f, &ui, kPortalPriority);
  // The level shows always; plus and minus come with the button.
  engine::GameObject& label = ui->AddChild("Level");
  engine::ui::PlaceAt(label, {20, 76}, {160, 56});
  portal.levelLabel =
      engine::ui::AddText(label, "Level 1", 28, TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1});
  // Plus and minus, either side of the level, show and hide with the portal's own button.
  engine::GameObject& enter = portal.Button->gameObject();
  // Offsets here count from the button, which itself starts at 20 on the canvas: minus spans -46
  // to 14 and plus 186 to 246, leaving a gap of 6 on both sides of the label's 20 to 180.
  portal.minus = engine::ui::AddTextButton(enter, "Minus", "-", {-66, 76}, {60, 56},
                                           c.sprites.Find("ui_button"), 30);
  portal.plus = engine::ui::AddTextButton(enter, "Plus", "+", {166, 76}, {60, 56},
                                          c.sprites.Find("ui_button"), 30);
}

}  // namespace

BuiltMapObjects BuildMapObjects(const engine::TiledMap& map, engine::GameObject& levelRoot,
                                const engine::SpriteLibrary& sprites) {
  BuiltMapObjects built;
  const engine::ObjectLayer* layer = map.FindObjectLayer(kLayer);
  // A map without this layer is valid and gives null pointers and no places.
  if (layer == nullptr) return built;
  std::map<std::string, engine::GameObject*, std::less<>> byName;
  // A `to` may name an object further down the layer, so the name waits here, with the path for
  // the error message, until all objects exist.
  std::vector<std::pair<Teleport*, std::pair<std::string, std::string>>> exits;  // to, where

  for (const engine::TiledObject& obj : layer->objects) {
    const std::string at = "layers[" + std::string(kLayer) + "].objects[" +
                           (obj.name.empty() ? "id=" + std::to_string(obj.id) : obj.name) + "]";
    Context c{map, sprites, at, engine::Properties(map.file, at)};
    c.props.items = obj.properties.items;
    if (obj.name.empty()) throw engine::ContentError(map.file, c.at, "a map object needs a name");
    // Names must be unique because byName resolves teleport targets by them; a repeated name would
    // replace the earlier object.
    if (byName.contains(obj.name))
      throw engine::ContentError(map.file, c.at,
                                 "a second map object is named \"" + obj.name + "\"");
    engine::GameObject& go = levelRoot.AddChild(obj.name);
    // A point carries its place directly, while an object with an extent is placed by its centre.
    const Vec2 p = obj.point ? obj.position : obj.center();
    go.transform.localPosition = {p.x, p.y, 0};
    byName[obj.name] = &go;

    if (obj.type == "GenPortal") {
      if (built.genPortal != nullptr) throw engine::ContentError(map.file, c.at, "a second portal");
      BuildPortal(go, c);
      built.genPortal = &go;
      built.places.push_back({obj.name, &go});
    } else if (obj.type == "Healer") {
      built.places.push_back({obj.name, &go});
      AllowOnly(c, {});
      Picture(go, sprites, "healer", c);
      auto& healer = go.AddBehaviour<Healer>();
      healer.Button = FloatingButton(go, sprites, "HEAL", 1.2f);
      healer.label = healer.Button->gameObject().GetBehaviourInChildren<engine::ui::Text>(true);
    } else if (obj.type == "Teleport") {
      // to: the name of the object where the teleport leads; caption: its button's text.
      AllowOnly(c, {"to", "caption", "destroy", "free"});
      Picture(go, sprites, "teleport", c);
      auto& teleport = go.AddBehaviour<Teleport>();
      teleport.Button =
          FloatingButton(go, sprites, c.props.Get<std::string>("caption", "Go"), 1.0f);
      teleport.destroy = c.props.Get<bool>("destroy", false);
      teleport.free = c.props.Get<bool>("free", false);
      exits.push_back({&teleport, {c.props.Require<std::string>("to"), c.at + ".to"}});
      if (obj.name == "teleportHome") built.teleportHome = &go;
    } else if (obj.type == "ActionOnMap") {
      // events: names separated by commas; caption: the button's text; sprite: its picture.
      AllowOnly(c, {"events", "caption", "sprite"});
      Picture(go, sprites, c.props.Get<std::string>("sprite", ""), c);
      auto& action = go.AddBehaviour<ActionOnMap>();
      built.places.push_back({obj.name, &go});
      action.Button =
          FloatingButton(go, sprites, c.props.Get<std::string>("caption", "Open"), 1.0f);
      std::string list = c.props.Require<std::string>("events");
      size_t start = 0;
      // For "a, b" (length 4) the first comma at 1 gives "a"; from 2 no comma is found, so min
      // cuts at 4 and " b" is trimmed to "b"; start becomes 5 and the loop ends. Because of <=, an
      // empty list or a trailing comma yields an empty name, which goes through the same check as
      // the others.
      while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, comma - start);
        name.erase(0, name.find_first_not_of(' '));
        // For an empty name find_last_not_of returns npos, and adding 1 wraps it to 0, a valid
        // position to erase from.
        name.erase(name.find_last_not_of(' ') + 1);
        if (!MapEvents::Known(name))
          throw engine::ContentError(map.file, c.at + ".events",
                                     "no event is named \"" + name + "\"");
        action.events.push_back(std::move(name));
        start = comma + 1;
      }
    } else if (obj.type == "EnterPoint") {
      AllowOnly(c, {});
      // Points with other names get no behaviour, picture or button; they matter as targets that a
      // teleport can name.
      if (obj.name == "baseEnterPoint") built.baseEnterPoint = &go;
    } else {
      throw engine::ContentError(map.file, c.at,
                                 "class \"" + obj.type +
                                     "\" is none of GenPortal, Healer, Teleport, ActionOnMap, "
                                     "EnterPoint");
    }
  }
  for (auto& [teleport, to] : exits) {
    auto it = byName.find(to.first);
    if (it == byName.end())
      throw engine::ContentError(map.file, to.second,
                                 "no map object is named \"" + to.first + "\"");
    teleport->to = it->second;
  }
  return built;
}

}  // namespace game
