/*
 * Lays out one fixed screen of 540 x 960 in two coordinate systems: figures, icons and tiles are
 * sprites placed in world units, while captions and widgets are interface objects placed in canvas
 * units. ScreenOf ties the two together, so a caption lines up with the sprites it names.
 * BuildGalleryScene creates everything once, from the animation folder and the sprite library. On
 * the way it hands the figures that need cues to one GalleryDirector, which then runs them from
 * its own clock. The director's lists must be filled before its Start, since the walkers are set
 * going only there.
 */
#include "game/scene/gallery_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/hash.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// 48 screen pixels a world unit: every art pixel becomes exactly 3 x 3.
constexpr float kOrtho = 10;
// The camera's size is half the height it shows, so 2 * kOrtho = 20 units fill the 960 pixels: 960
// / 20 = 48.
constexpr float kPixelsPerUnit = 960.0f / (2 * kOrtho);

// Turns a world point into a canvas position counted from the bottom left corner. The camera sits
// over the world's origin, which therefore lands in the middle at (270, 480); x = -2.2 gives 270 -
// 105.6 = 164.4. This holds only while the camera keeps its place and size.
Vec2 ScreenOf(Vec3 world) {
  return {270 + world.x * kPixelsPerUnit, 480 + world.y * kPixelsPerUnit};
}

// The order is that of the columns. BuildGalleryScene chooses the director's list by the index (1,
// 2, 3) and loops to 4, so a change here must be matched there.
const char* const kClips[] = {"Idle", "Walk", "Attack", "Die"};

// Keeps each column of figures in its clip: walkers walk, attackers attack again and again, and
// the dying rise and fall every few seconds; the hero changes his equipment every second.
class GalleryDirector : public engine::BehaviourOf<GalleryDirector> {
 public:
  // The figures of columns 1, 2 and 3; the idle column needs no cues and has no list.
  std::vector<engine::Ref<engine::Animator>> walkers, attackers, dying;
  std::vector<std::vector<engine::Ref<GameObject>>> outfits;  // one set of objects each
  float clock = 0;

 protected:
  // The walking speed is set once and left alone. The first cue is given here so that attacks and
  // deaths do not wait for the clock to reach 1.2 and 3 seconds.
  void Start() override {
    for (auto& a : walkers)
      if (a) a->SetFloat(engine::StringToHash("MoveSpeed"), 1);
    Cue(true);
  }
  void Update() override {
    // A cue is due when the whole number of elapsed periods changes within the frame: from 1.19 to
    // 1.21 seconds, clock / 1.2 goes from 0 to 1. A long frame that skips several periods still
    // gives one cue for each of the two tests.
    const float before = clock;
    clock += engine::Time::deltaTime();
    if (static_cast<int>(clock / 1.2f) != static_cast<int>(before / 1.2f)) Cue(false);
    if (static_cast<int>(clock / 3.0f) != static_cast<int>(before / 3.0f)) Cue(true);
    if (!outfits.empty()) {
      // One outfit a second, round and round: with 3 outfits, 4.5 seconds gives 4 % 3 = 1. The
      // check for an empty list also keeps the remainder from dividing by zero.
      const auto shown = static_cast<size_t>(clock) % outfits.size();
      for (size_t i = 0; i < outfits.size(); ++i)
        for (auto& go : outfits[i])
          if (go) go->SetActive(i == shown);
    }
  }

 private:
  // Attackers are cued on every call, the dying only when deaths is true. The 3-second cue
  // therefore triggers an attack as well, between those at 2.4 and 3.6 seconds.
  void Cue(bool deaths) {
    for (auto& a : attackers)
      if (a) a->SetTrigger(engine::StringToHash("Attack"));
    if (!deaths) return;
    for (auto& a : dying)
      if (a) {
        // A figure that already lies dead is put back to its start first, so that it has a death
        // to play again.
        a->Rebind();
        a->SetTrigger(engine::StringToHash("Die"));
      }
  }
};

// The name serves both as the object's name and as the key of its sprite. With a parent, pos is
// relative to it; with null the object stands in the scene itself and pos is a world position.
GameObject& SpriteAt(engine::Scene& scene, GameObject* parent, const std::string& name,
                     const engine::SpriteLibrary& sprites, Vec3 pos, float scale = 1,
                     int order = 0) {
  GameObject& go = parent ? parent->AddChild(name) : scene.CreateObject(name);
  go.transform.localPosition = pos;
  go.transform.localScale = {scale, scale, 1};
  auto& r = go.AddBehaviour<engine::SpriteRenderer>();
  r.sprite = sprites.Get(name);
  r.sortingOrder = order;
  return go;
}

// Both anchors and the pivot are the bottom left corner, so the position is an offset from the
// parent's bottom left corner and the size is absolute, whatever the parent's size.
engine::ui::RectTransform& Place(GameObject& go, Vec2 bottomLeft, Vec2 size) {
  auto& rt = go.AddBehaviour<engine::ui::RectTransform>();
  rt.Set({0, 0}, {0, 0}, {0, 0}, bottomLeft, size);
  return rt;
}

void Label(GameObject& canvas, const std::string& text, Vec2 at, Vec2 size, int fontSize,
           engine::ui::TextAnchor align = engine::ui::TextAnchor::kMiddleLeft,
           engine::Color color = {0.95f, 0.92f, 0.82f, 1}) {
  GameObject& go = canvas.AddChild("label " + text);
  Place(go, at, size);
  auto& t = go.AddBehaviour<engine::ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.color = color;
  // Text lies over the widgets, so it must not take the pointer: "Buy" would otherwise catch the
  // press meant for its button.
  t.raycastTarget = false;
}

std::vector<std::string> WithPrefix(const engine::SpriteLibrary& sprites, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& n : sprites.Names())
    if (n.starts_with(prefix)) out.push_back(n);
  return out;
}

}  // namespace

void BuildGalleryScene(engine::Scene& scene, const GalleryContext& context) {
  const engine::SpriteLibrary& sprites = context.sprites;
  auto lookup = [&](std::string_view n) { return sprites.Find(n); };

  GameObject& cam = scene.CreateObject("Main Camera");
  cam.transform.localPosition = {0, 0, -10};
  auto& camera = cam.AddBehaviour<engine::Camera>();
  camera.orthographicSize = kOrtho;
  camera.background = {0.16f, 0.18f, 0.22f, 1};
  scene.CreateObject("EventSystem").AddBehaviour<engine::ui::EventSystem>();

  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddBehaviour<engine::ui::Canvas>();
  canvas.AddBehaviour<engine::ui::RectTransform>();
  Label(canvas, "Packwarden gallery", {12, 922}, {516, 34}, 26,
        engine::ui::TextAnchor::kMiddleCenter, {1, 0.85f, 0.4f, 1});

  // Added while its lists are still empty; the loop over the figures below fills them through this
  // reference.
  auto& director = scene.CreateObject("Gallery").AddBehaviour<GalleryDirector>();

  // Figures: one row each, one column per clip.
  std::vector<std::string> figures;
  for (const auto& entry : fs::directory_iterator(context.content / "anim")) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".controller.json";
    // The size test rules out a file with nothing before the suffix. The portal is no figure and
    // gets its own place further down.
    if (file.size() > suffix.size() && file.ends_with(suffix) && file != "portal" + suffix)
      figures.push_back(file.substr(0, file.size() - suffix.size()));
  }
  // The folder is listed in no particular order, so sorting keeps the rows the same from run to
  // run.
  std::sort(figures.begin(), figures.end(), [](const std::string& a, const std::string& b) {
    return (a == "player") != (b == "player") ? a == "player" : a < b;  // the hero first
  });
  // Each header is 72 wide and starts 0.75 units (36 pixels) left of its figures, which centres it
  // on them: column 0 starts at 128.4, and 128.4 + 36 = 164.4 is where x = -2.2 falls.
  for (int c = 0; c < 4; ++c)
    Label(canvas, kClips[c], {ScreenOf({-2.95f + 1.5f * static_cast<float>(c), 0, 0}).x, 892},
          {72, 24}, 16, engine::ui::TextAnchor::kMiddleCenter);
  // The last header ends inside the screen's edge, however wide its column sits.
  Label(canvas, "worn / corpse", {540 - 6 - 124, 892}, {124, 24}, 15,
        engine::ui::TextAnchor::kMiddleRight);
  for (size_t row = 0; row < figures.size(); ++row) {
    const std::string& name = figures[row];
    // Rows go down one unit at a time from 7.6. The tenth stands at -1.4 and the icons begin at
    // -2.6, so further rows run into the icons.
    const float y = 7.6f - static_cast<float>(row);
    // Loaded once a row and shared by the row's four animators.
    const auto controller =
        std::make_shared<const engine::AnimatorController>(engine::LoadAnimatorController(
            context.content / "anim" / (name + ".controller.json"), lookup));
    Label(canvas, name, {8, ScreenOf({0, y + 0.35f, 0}).y}, {150, 24}, 16);
    for (int c = 0; c < 4; ++c) {
      GameObject& fig = scene.CreateObject(name + " " + kClips[c]);
      fig.transform.localPosition = {-2.2f + 1.5f * static_cast<float>(c), y, 0};
      fig.AddBehaviour<engine::SpriteRenderer>();
      auto& anim = fig.AddBehaviour<engine::Animator>(controller);
      if (c == 1) director.walkers.push_back(anim);
      if (c == 2) director.attackers.push_back(anim);
      if (c == 3) director.dying.push_back(anim);
    }
    if (name == "player") {
      // The hero trying on each weapon with each armour in turn.
      GameObject& hero = scene.CreateObject("player worn");
      hero.transform.localPosition = {4.3f, y, 0};
      hero.AddBehaviour<engine::SpriteRenderer>().sprite = sprites.Get("player_idle_0");
      std::vector<std::string> weapons = WithPrefix(sprites, "tool_");
      for (auto extra : {"bow_", "fish", "needle", "MonSword"})
        for (const std::string& w : WithPrefix(sprites, extra))
          weapons.push_back(w);
      std::vector<std::string> armours;
      // An armour is known by its helmet: cutting the 7 characters of "_helmet" leaves the prefix
      // that its chest and boots are then looked up by.
      for (const std::string& n : sprites.Names())
        if (n.ends_with("_helmet")) armours.push_back(n.substr(0, n.size() - 7));
      // One outfit for each weapon, with the armours repeating beneath: with 3 armours, weapon 4
      // goes with armour 4 % 3 = 1. The sorting orders draw the weapon over the helmet, and the
      // helmet over chest and boots.
      for (size_t i = 0; i < weapons.size(); ++i) {
        std::vector<engine::Ref<GameObject>> outfit;
        outfit.emplace_back(SpriteAt(scene, &hero, weapons[i], sprites, {0.2f, 0.1f, 0}, 0.5f, 3));
        if (!armours.empty()) {
          const std::string& a = armours[i % armours.size()];
          outfit.emplace_back(SpriteAt(scene, &hero, a + "_helmet", sprites, {}, 1, 2));
          outfit.emplace_back(SpriteAt(scene, &hero, a + "_chest", sprites, {}, 1, 1));
          outfit.emplace_back(SpriteAt(scene, &hero, a + "_boots", sprites, {}, 1, 1));
        }
        director.outfits.push_back(std::move(outfit));
      }
    } else if (sprites.Find("corpse_" + name)) {
      SpriteAt(scene, nullptr, "corpse_" + name, sprites, {4.3f, y, 0});
    }
  }

  // Icons, ten to a row.
  const std::vector<std::string> icons = WithPrefix(sprites, "icon_");
  // Icon 13 falls in column 3 of row 1, at x = -4.95 + 3.3 = -1.65 and y = -2.6 - 1.1 = -3.7.
  for (size_t i = 0; i < icons.size(); ++i)
    SpriteAt(
        scene, nullptr, icons[i], sprites,
        {-4.95f + 1.1f * static_cast<float>(i % 10), -2.6f - 1.1f * static_cast<float>(i / 10), 0});

  // Tiles and map objects, two thirds of their size (two screen pixels an art pixel) in two rows
  // of fifteen, so all of them fit between the icons and the widgets.
  std::vector<std::string> small = WithPrefix(sprites, "tile_");
  // These are shown only if the library has them, unlike the names handed straight to SpriteAt.
  for (const char* object : {"bullet", "teleport", "healer", "corpse", "target_ring"})
    if (sprites.Find(object)) small.emplace_back(object);
  for (size_t i = 0; i < small.size(); ++i)
    SpriteAt(
        scene, nullptr, small[i], sprites,
        {-5.25f + 0.75f * static_cast<float>(i % 15), -6.0f - 0.8f * static_cast<float>(i / 15), 0},
        2.0f / 3.0f);
  const fs::path portalFile = context.content / "anim" / "portal.controller.json";
  if (fs::exists(portalFile)) {
    GameObject& portal = scene.CreateObject("portal");
    portal.transform.localPosition = {-4.0f, -9.4f, 0};
    portal.AddBehaviour<engine::SpriteRenderer>();
    portal.AddBehaviour<engine::Animator>(std::make_shared<const engine::AnimatorController>(
        engine::LoadAnimatorController(portalFile, lookup)));
  }
  SpriteAt(scene, nullptr, "joystick_base", sprites, {-1.2f, -9.0f, 0}, 0.5f);
  // Order 1 keeps the knob above its base, and the small offset shows it pushed to one side.
  SpriteAt(scene, nullptr, "joystick_knob", sprites, {-1.0f, -8.8f, 0}, 0.5f, 1);

  // Widgets: a panel with a button, a slider, a hit-point bar and an item slot.
  GameObject& panel = canvas.AddChild("panel");
  Place(panel, {300, 16}, {228, 140});
  auto& back = panel.AddBehaviour<engine::ui::Image>();
  back.sprite = sprites.Get("ui_panel");
  back.type = engine::ui::Image::Type::kSliced;
  back.border = {3, 3, 3, 3};  // the art's nine slices, each 3 pixels of its 24
  back.borderScale = 3;
  GameObject& buttonObj = panel.AddChild("button");
  Place(buttonObj, {12, 72}, {96, 44});
  auto& bimg = buttonObj.AddBehaviour<engine::ui::Image>();
  bimg.sprite = sprites.Get("ui_button");
  bimg.type = engine::ui::Image::Type::kSliced;
  bimg.border = {2, 4, 2, 3};  // left, bottom, right, top, as the art draws them
  bimg.borderScale = 3;
  buttonObj.AddBehaviour<engine::ui::Button>().image = bimg;
  Label(buttonObj, "Buy", {0, 0}, {96, 44}, 18, engine::ui::TextAnchor::kMiddleCenter);
  GameObject& slot = panel.AddChild("slot");
  // Inside the panel's 9-pixel frame, clear of it.
  Place(slot, {154, 64}, {60, 60});
  slot.AddBehaviour<engine::ui::Image>().sprite = sprites.Get("ui_slot");
  GameObject& slotIcon = slot.AddChild("icon");
  Place(slotIcon, {12, 12}, {36, 36});
  if (!icons.empty()) slotIcon.AddBehaviour<engine::ui::Image>().sprite = sprites.Get(icons[0]);

  GameObject& bar = panel.AddChild("hp bar");
  Place(bar, {12, 40}, {196, 20});
  auto& frame = bar.AddBehaviour<engine::ui::Image>();
  frame.sprite = sprites.Get("ui_hpbar_frame");
  // Sliced, so the caps keep their pixels and the fill lies exactly inside the frame's 1-pixel
  // rim (4 canvas units at this scale).
  frame.type = engine::ui::Image::Type::kSliced;
  frame.border = {1, 1, 1, 1};
  frame.borderScale = 4;
  GameObject& fill = bar.AddChild("fill");
  // Inset by the 4-unit rim on each side: 196 - 8 = 188 and 20 - 8 = 12.
  Place(fill, {4, 4}, {188, 12});
  auto& fillImg = fill.AddBehaviour<engine::ui::Image>();
  fillImg.sprite = sprites.Get("ui_hpbar_fill_green");
  fillImg.type = engine::ui::Image::Type::kFilled;
  // 140 of 200 is 0.7, so the green ends at 4 + 0.7 * 188 = 135.6, beyond the count's right edge
  // at 8 + 120 = 128.
  fillImg.fillAmount = 0.7f;
  // Dark on the light fill: the count sits over its green part.
  Label(bar, "140 / 200", {8, 0}, {120, 20}, 14, engine::ui::TextAnchor::kMiddleCenter,
        {0.1f, 0.08f, 0.14f, 1});

  GameObject& sliderObj = panel.AddChild("slider");
  Place(sliderObj, {12, 12}, {196, 16});
  sliderObj.AddBehaviour<engine::ui::Image>().color = {0.1f, 0.1f, 0.12f, 1};
  GameObject& sfill = sliderObj.AddChild("fill");
  auto& sfillRect = sfill.AddBehaviour<engine::ui::RectTransform>();
  // Stretched over the track's full height but with no width of its own; the slider gets this
  // rectangle as its fill, and the value is set after that.
  sfillRect.Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  sfill.AddBehaviour<engine::ui::Image>().color = {0.85f, 0.6f, 0.2f, 1};
  auto& slider = sliderObj.AddBehaviour<engine::ui::Slider>();
  slider.fillRect = sfillRect;
  slider.setValue(0.45f);
}

}  // namespace game
