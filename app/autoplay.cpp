#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/services/ad_overlay.h"
#include "engine/services/review_prompt.h"
#include "engine/tilemap/tilemap.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/combat/damage_system.h"
#include "game/combat/unit_system.h"
#include "game/corpses/corpse.h"
#include "game/corpses/corpse_component.h"
#include "game/corpses/corpse_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/hud/ui_system.h"
#include "game/interface/lose_window.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "game/services/privacy_controller.h"
#include "game/units/components.h"
#include "game/world/gen_portal.h"
#include "game/world/gen_portal_system.h"
#include "game/world/healer.h"
#include "game/world/level.h"
#include "game/world/level_system.h"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;
using Kind = engine::InputEvent::Kind;

// Where the stick is put down: low on the screen, clear of the hero and the buttons over him. A
// corpse's buttons may lie there, so the first of these places that no button covers is taken.
constexpr Vec2 kAnchors[] = {{270, 240}, {130, 240}, {410, 240},
                             {270, 120}, {130, 120}, {410, 120}};
// Pixels kept between the stick and a button's edge.
constexpr float kButtonMargin = 12;
constexpr float kDrag = 90;  // pixels from the anchor: full speed
constexpr Vec2 kCanvas{540, 960};
constexpr int kBfsLimit = 20000;
// Pixels kept between a row that is scrolled into view and the list's edge.
constexpr float kRowMargin = 8;
// The shortest drag that scrolls: a shorter one stays a press.
constexpr float kMinDrag = 24;
// Game time without progress after which the watchdog warns.
constexpr double kIdleWarnSeconds = 60;
// Deaths at one level after which a player plays the level below once more before trying again.
constexpr int kFailuresBeforeStepBack = 2;

struct CellLess {
  bool operator()(const engine::Vec3Int& a, const engine::Vec3Int& b) const {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  }
};

bool Shown(const engine::ui::Button* b) {
  return b != nullptr && b->gameObject().activeInHierarchy() && b->interactable;
}

}  // namespace

AutoPlayer::AutoPlayer(game::EcsStartup& startup, engine::Scene& scene)
    : startup_(startup), refs_(game::RefsOf(startup)), scene_(scene) {}

void AutoPlayer::Feed(long /*frame*/) {
  out_.clear();
  if (!script_.empty()) {
    out_ = std::move(script_.front());
    script_.pop_front();
  } else if (wait_ > 0) {
    --wait_;
  } else {
    Decide();
  }
  for (const engine::InputEvent& e : out_) {
    engine::Input::Feed(e);
  }
  CountFailures();
  Watch();
}

void AutoPlayer::Watch() {
  std::vector<long> now;
  if (startup_.systems != nullptr) {
    if (const auto* damage = startup_.systems->Find<game::DamageSystem>())
      now.push_back(damage->kills);
    if (const auto* corpses = startup_.systems->Find<game::CorpseSystem>())
      now.push_back(corpses->corpsesTamed);
  }
  if (const game::FactorySystem* factory = startup_._factorySystem) {
    now.push_back(factory->portalLevel);
    // A companion got or levelled is a purchase too: it is paid in kills, not gold.
    long levels = 0;
    if (factory->germons)
      for (const auto& [id, germon] : *factory->germons)
        if (germon) levels += germon->level();
    now.push_back(levels);
  }
  now.push_back(goldSpent_);
  if (now != progress_) {
    progress_ = std::move(now);
    idleFrames_ = 0;
    idleWarned_ = false;
    return;
  }
  longestIdle_ = std::max(longestIdle_, ++idleFrames_);
  if (!idleWarned_ &&
      static_cast<double>(idleFrames_) * engine::Time::kFixedStep >= kIdleWarnSeconds) {
    idleWarned_ = true;
    engine::log::Warn("autoplay: nothing has happened for {:.0f} s; waiting on {}",
                      kIdleWarnSeconds, waitingOn_);
  }
}

double AutoPlayer::longestIdleSeconds() const {
  // Hundredths: the report is read by people and scripts, not summed.
  return std::round(static_cast<double>(longestIdle_) * engine::Time::kFixedStep * 100) / 100;
}

void AutoPlayer::CountFailures() {
  const auto* levels = startup_.systems ? startup_.systems->Find<game::LevelSystem>() : nullptr;
  if (levels == nullptr || levels->dungeonDeaths == deathsSeen_) return;
  deathsSeen_ = levels->dungeonDeaths;
  if (const game::Level* dungeon = CurrentDungeon()) ++failures_[dungeon->level];
}

bool AutoPlayer::StepBackBefore(int portalLevel) const {
  const auto failed = failures_.find(portalLevel);
  if (failed == failures_.end() || failed->second < kFailuresBeforeStepBack) return false;
  const auto stepped = steppedBack_.find(portalLevel);
  // One more try below for every failure from the second on.
  return (stepped == steppedBack_.end() ? 0 : stepped->second) <=
         failed->second - kFailuresBeforeStepBack;
}

void AutoPlayer::Decide() {
  if (engine::services::AdOverlay::Showing() != nullptr) {
    waitingOn_ = "the video being shown";
    return Release();  // watch it all
  }
  if (auto* prompt = scene_.FindObjectOfType<engine::services::ReviewPrompt>()) {
    waitingOn_ = "the review prompt";
    if (prompt->laterButton() != nullptr && Click(*prompt->laterButton())) return;
  }
  if (auto* privacy = scene_.FindObjectOfType<game::PrivacyController>();
      privacy && privacy->privacyWindow && privacy->privacyWindow->activeSelf()) {
    waitingOn_ = "the privacy window";
    if (privacy->acceptButton && Click(*privacy->acceptButton)) return;
  }
  // The zoomed-out map takes the stick for its own point and the hero stands meanwhile: a tap
  // that reached its button by mistake is undone with the same button.
  if (const auto* ui = startup_.systems ? startup_.systems->Find<game::UISystem>() : nullptr;
      ui && ui->minimapEnabled) {
    waitingOn_ = "the map view";
    if (Shown(refs_.minimapButton.Get()) && Click(*refs_.minimapButton)) return;
    return Release();
  }
  if (game::LoseWindow* lose = refs_.loseWindow.Get();
      lose && lose->gameObject().activeInHierarchy()) {
    waitingOn_ = "the lose window";
    // A player reads the window before he answers it.
    if (!readingLoseWindow_) {
      readingLoseWindow_ = true;
      wait_ = 45;
      return Release();
    }
    if (Shown(lose->revive.Get()) && Click(*lose->revive)) {
      readingLoseWindow_ = false;
      return;
    }
    // The revive may still be asking whether a video is ready; then home.
    if (Shown(lose->home.Get()) && Click(*lose->home)) {
      readingLoseWindow_ = false;
      return;
    }
    return Release();
  }
  auto& heroes =
      startup_.world
          ->GetFilter<ecs::Filter<ecs::Inc<game::PlayerComponent, game::UnitComponent>>>();
  if (heroes.Count() == 0 || !heroes.Get2(0).value.go) {
    waitingOn_ = "the hero to come back";
    return Release();
  }
  const game::Unit& hero = heroes.Get2(0).value;
  const Vec3 at = hero.go->transform.position();

  game::Level* dungeon = CurrentDungeon();
  auto* portal = refs_.genPortal ? refs_.genPortal->GetBehaviour<game::GenPortal>() : nullptr;
  if (dungeon == nullptr || dungeon->state == game::Level::FINISHED) {
    // A dungeon won: the corpses it left are tamed while the hero has room for minions.
    if (dungeon != nullptr && TameNearestCorpse(hero)) return;
    // Then the gold goes on gear, companions and minions.
    if (Shop(hero) || CloseWindows()) return;
    // At home, or a dungeon won: heal when hurt and a healer is ready, then the portal. The
    // healer is asked once a visit: its video may fail, and then it stays ready.
    if (dungeon == nullptr && !healerTried_ && hero.curHp < hero.MaxHp() * 6 / 10)
      for (game::Healer* healer : scene_.FindObjectsOfType<game::Healer>())
        if (healer->timer <= 0) {
          waitingOn_ = "the healer " + healer->gameObject().name;
          if (WalkTo(healer->transform().position(), 1.0f)) {
            Release();
            healerTried_ = true;
            if (Shown(healer->Button.Get())) {
              PressE();
              wait_ = 20;
            }
          }
          return;
        }
    // The free buff, when none runs: one video asked for a break, as for the healer.
    if (!buffTried_ && hero.buffTimer <= 0 && Shown(refs_.buffButton.Get())) {
      buffTried_ = true;
      waitingOn_ = "the buff button";
      if (Click(*refs_.buffButton)) {
        wait_ = 20;
        return;
      }
    }
    if (portal == nullptr) {
      waitingOn_ = "a portal to appear";
      return Release();
    }
    waitingOn_ = "the portal " + portal->gameObject().name + " at level " +
                 std::to_string(startup_._factorySystem ? startup_._factorySystem->portalLevel : 0);
    // Twice beaten at this level: once more the level below first, for its gold.
    if (startup_._factorySystem != nullptr && Shown(portal->Button.Get()) &&
        StepBackBefore(startup_._factorySystem->portalLevel) && Shown(portal->minus.Get()) &&
        TapPoint(*portal->minus)) {
      ++steppedBack_[startup_._factorySystem->portalLevel];
      Click(*portal->minus);
      return;
    }
    // The portal may stand in a wall beside the hero, and the teleport home may be in reach
    // too: its own button is pressed as soon as it shows and a tap reaches it.
    if (Shown(portal->Button.Get()) && Click(*portal->Button)) {
      wait_ = 20;
    } else {
      WalkTo(portal->transform().position(), 0.5f);
    }
    return;
  }

  // A fight: nothing to read in a window (a tap on the way may have opened one).
  if (CloseWindows()) {
    waitingOn_ = "a window to close";
    return;
  }
  // The nearest monster, walked at until the hero stands on it.
  auto& units = startup_.world->GetFilter<ecs::Filter<ecs::Inc<game::UnitComponent>>>();
  const game::Unit* target = nullptr;
  float best = 1e9f;
  for (const int i : units.Iterate()) {
    const game::Unit& u = units.Get1(i).value;
    if (u.team == hero.team || u.IsDead() || !u.go) continue;
    const float d = Vec3::Distance(u.go->transform.position(), at);
    if (d < best) {
      best = d;
      target = &u;
    }
  }
  if (target == nullptr) {
    waitingOn_ = "the packs of the dungeon to appear";
    return Release();
  }
  {
    const Vec3 there = target->go->transform.position();
    waitingOn_ = fmt::format("the monster {} at ({:.1f}, {:.1f}){}, the hero at ({:.1f}, {:.1f})",
                             target->go->name, there.x, there.y, Ground(there), at.x, at.y);
  }
  shopStep_ = ShopStep::kOpenHero;  // the next break is for shopping again
  healerTried_ = buffTried_ = false;
  if (WalkTo(target->go->transform.position(), 0.9f)) Release();
}

bool AutoPlayer::TameNearestCorpse(const game::Unit& hero) {
  const auto* units = startup_.systems->Find<game::UnitSystem>();
  if (units == nullptr || static_cast<int>(units->GetCommonMinions(hero).size()) >= hero.MaxMons)
    return false;
  auto& corpses = startup_.world->GetFilter<ecs::Filter<ecs::Inc<game::CorpseComponent>>>();
  const Vec3 at = hero.go->transform.position();
  const game::Corpse* nearest = nullptr;
  ecs::Entity nearestEntity;
  float best = 1e9f;
  for (const int i : corpses.Iterate()) {
    const game::Corpse* c = corpses.Get1(i).value.Get();
    const ecs::Entity e = corpses.GetEntity(i);
    if (c == nullptr || !Shown(c->tameBtn.Get())) continue;
    if (std::find(unreachable_.begin(), unreachable_.end(), e) != unreachable_.end()) continue;
    const float d = Vec3::Distance(c->transform().position(), at);
    if (d < best) {
      best = d;
      nearest = c;
      nearestEntity = e;
    }
  }
  if (nearest == nullptr) return false;
  waitingOn_ = "the corpse " + nearest->gameObject().name;
  // A corpse that the hero cannot get near (his minions stand in the way, or a wall) is left.
  if (Vec3::Distance(at, lastPosition_) > 0.05f) {
    lastPosition_ = at;
    stuckFrames_ = 0;
  } else if (++stuckFrames_ > 120) {
    unreachable_.push_back(nearestEntity);
    stuckFrames_ = 0;
    Release();
    return true;
  }
  // Another button (the portal's, a neighbour's) may cover its tame button: that one is left too.
  if (WalkTo(nearest->transform().position(), 1.5f) && !Click(*nearest->tameBtn))
    unreachable_.push_back(nearestEntity);
  return true;
}

game::Level* AutoPlayer::CurrentDungeon() const {
  auto* gen = startup_.systems ? startup_.systems->Find<game::GenPortalSystem>() : nullptr;
  game::Level* level = gen ? gen->lastLevel.Get() : nullptr;
  return level != nullptr && !level->canBeDestroyed ? level : nullptr;
}

bool AutoPlayer::WalkTo(Vec3 target, float near) {
  const game::Unit* hero = nullptr;
  auto& heroes =
      startup_.world
          ->GetFilter<ecs::Filter<ecs::Inc<game::PlayerComponent, game::UnitComponent>>>();
  if (heroes.Count() > 0) hero = &heroes.Get2(0).value;
  if (hero == nullptr || !hero->go) return false;
  const Vec3 at = hero->go->transform.position();
  if (Vec3::Distance(at, {target.x, target.y, at.z}) <= near) return true;
  const Vec3 step = NextStep(at, target).value_or(target);
  Vec2 dir{step.x - at.x, step.y - at.y};
  dir = dir.normalized();
  if (!held_) {
    // The stick appears where the press is felt; the drag comes from the next frame on.
    anchor_ = FreeAnchor();
    out_.push_back({Kind::kMouseDown, 0, anchor_});
    held_ = true;
    return false;
  }
  out_.push_back({Kind::kMouseMove, 0, anchor_ + dir * kDrag});
  return false;
}

void AutoPlayer::Release() {
  if (!held_) return;
  out_.push_back({Kind::kMouseUp, 0, anchor_});
  held_ = false;
}

std::optional<engine::Rect> AutoPlayer::ScreenRect(const engine::GameObject& object) const {
  const auto* rt = object.GetBehaviour<engine::ui::RectTransform>();
  if (rt == nullptr) return std::nullopt;
  const engine::Rect r = rt->worldRect();
  // A button in the world is where the camera shows it.
  const engine::ui::Canvas* canvas = nullptr;
  for (const engine::GameObject* go = &object; go && !canvas; go = go->parent())
    canvas = go->GetBehaviour<engine::ui::Canvas>();
  if (!canvas || canvas->renderMode != engine::ui::RenderMode::kWorldSpace) return r;
  const auto* camera = engine::Camera::Main(scene_);
  if (camera == nullptr) return std::nullopt;
  const Vec2 low = camera->WorldToScreen({r.x, r.y, 0}, kCanvas);
  const Vec2 high = camera->WorldToScreen({r.x + r.w, r.y + r.h, 0}, kCanvas);
  return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

std::optional<Vec2> AutoPlayer::TapPoint(const engine::ui::Button& button) const {
  if (!Shown(&button)) return std::nullopt;
  engine::ui::Layout(scene_, kCanvas);
  const std::optional<engine::Rect> r = ScreenRect(button.gameObject());
  if (!r) return std::nullopt;
  // The middle first, then the rest of its face: a player taps the part of a button he sees.
  constexpr float kAcross[] = {0.5f, 0.25f, 0.75f, 0.1f, 0.9f};
  const engine::Rect screen{0, 0, kCanvas.x, kCanvas.y};
  const auto* camera = engine::Camera::Main(scene_);
  for (const float fy : kAcross)
    for (const float fx : kAcross) {
      const Vec2 at{r->x + r->w * fx, r->y + r->h * fy};
      if (!screen.Contains(at)) continue;
      if (engine::ui::EventSystem::HitTest(scene_, kCanvas, camera, at).press == &button) return at;
    }
  return std::nullopt;
}

bool AutoPlayer::ScrollTowards(const engine::ui::Button& button) {
  engine::ui::ScrollRect* list = nullptr;
  for (engine::GameObject* go = button.gameObject().parent(); go && !list; go = go->parent())
    list = go->GetBehaviour<engine::ui::ScrollRect>();
  if (list == nullptr) return false;
  engine::ui::Layout(scene_, kCanvas);
  const std::optional<engine::Rect> view = ScreenRect(list->gameObject());
  const std::optional<engine::Rect> row = ScreenRect(button.gameObject());
  if (!view || !row || view->h <= 0) return false;
  // The finger's movement, y up: moving it up brings what lies further down the list.
  float move = 0;
  if (row->y < view->y + kRowMargin)
    move = view->y + kRowMargin - row->y;
  else if (row->y + row->h > view->y + view->h - kRowMargin)
    move = view->y + view->h - kRowMargin - (row->y + row->h);
  if (move == 0) return false;  // inside the list, yet covered
  if ((move > 0 && list->scrollOffset() >= list->maxScroll()) ||
      (move < 0 && list->scrollOffset() <= 0))
    return false;
  const float most = view->h * 0.6f;
  move = move > 0 ? std::clamp(move, kMinDrag, most) : std::clamp(move, -most, -kMinDrag);
  // Put down inside the list, on the side the finger moves away from.
  const Vec2 from{view->x + view->w / 2, view->y + view->h * (move > 0 ? 0.2f : 0.8f)};
  if (engine::ui::EventSystem::HitTest(scene_, kCanvas, engine::Camera::Main(scene_), from).drag !=
      list)
    return false;
  const Vec2 to{from.x, from.y + move};
  Release();
  out_.push_back({Kind::kMouseDown, 0, from});
  script_.push_back({{Kind::kMouseMove, 0, to}});
  script_.push_back({{Kind::kMouseUp, 0, to}});
  wait_ = 6;
  return true;
}

Vec2 AutoPlayer::FreeAnchor() const {
  engine::ui::Layout(scene_, kCanvas);
  std::vector<engine::Rect> taken;
  for (const engine::ui::Button* b : scene_.FindObjectsOfType<engine::ui::Button>())
    if (Shown(b))
      if (const auto r = ScreenRect(b->gameObject()))
        taken.push_back({r->x - kButtonMargin, r->y - kButtonMargin, r->w + 2 * kButtonMargin,
                         r->h + 2 * kButtonMargin});
  const auto* camera = engine::Camera::Main(scene_);
  const auto free = [&](Vec2 at) {
    return std::none_of(taken.begin(), taken.end(),
                        [&](const engine::Rect& r) { return r.Contains(at); }) &&
           engine::ui::EventSystem::HitTest(scene_, kCanvas, camera, at).object == nullptr;
  };
  for (const Vec2& at : kAnchors)
    if (free(at)) return at;
  // Corpses' buttons may cover all of those: then any free place of the lower screen, which the
  // stick's full drag keeps on the screen. A press on a button would move nobody.
  for (float y = kDrag + 10; y <= kCanvas.y / 2; y += 30)
    for (float x = kDrag + 10; x <= kCanvas.x - kDrag - 10; x += 30)
      if (free({x, y})) return {x, y};
  return kAnchors[0];
}

bool AutoPlayer::Click(const engine::ui::Button& button) {
  const std::optional<Vec2> at = TapPoint(button);
  if (!at) return ScrollTowards(button);
  Release();
  out_.push_back({Kind::kMouseDown, 0, *at});
  script_.push_back({{Kind::kMouseUp, 0, *at}});
  wait_ = 10;
  return true;
}

void AutoPlayer::PressE() {
  out_.push_back({Kind::kKeyUp, 0, {}, engine::Key::kE});
}

const char* AutoPlayer::Ground(Vec3 at) const {
  for (const game::Level* l : scene_.FindObjectsOfType<game::Level>()) {
    if (l->walls && l->walls->HasTile(l->walls->WorldToCell(at))) return " inside a wall";
    if (l->landSource && l->landSource->HasTile(l->landSource->WorldToCell(at))) return "";
  }
  return " off every floor";
}

std::optional<Vec3> AutoPlayer::NextStep(Vec3 from, Vec3 to) const {
  // The level whose floor the hero stands on.
  const game::Level* level = nullptr;
  for (const game::Level* l : scene_.FindObjectsOfType<game::Level>())
    if (l->landSource && l->walls && l->landSource->HasTile(l->landSource->WorldToCell(from)))
      level = l;
  if (level == nullptr) return std::nullopt;
  const engine::Tilemap& walls = *level->walls;
  const engine::Tilemap& land = *level->landSource;
  const engine::Vec3Int start = walls.WorldToCell(from), goal = walls.WorldToCell(to);
  if (start.x == goal.x && start.y == goal.y) return to;
  auto open = [&](engine::Vec3Int c) { return land.HasTile(c) && !walls.HasTile(c); };
  auto gap = [&](engine::Vec3Int c) {
    const int dx = c.x - goal.x, dy = c.y - goal.y;
    return dx * dx + dy * dy;
  };
  // Breadth first from the hero over open cells, towards the reachable cell nearest the goal
  // (a portal may stand in a wall); the first step of that path is where to head.
  std::map<engine::Vec3Int, engine::Vec3Int, CellLess> parent;
  std::deque<engine::Vec3Int> queue{start};
  parent[start] = start;
  engine::Vec3Int best = start;
  const engine::Vec3Int sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  while (!queue.empty() && static_cast<int>(parent.size()) < kBfsLimit) {
    const engine::Vec3Int c = queue.front();
    queue.pop_front();
    if (gap(c) < gap(best)) best = c;
    if (gap(c) == 0) break;
    for (const engine::Vec3Int& s : sides) {
      const engine::Vec3Int n{c.x + s.x, c.y + s.y, 0};
      if (parent.contains(n) || !open(n)) continue;
      parent[n] = c;
      queue.push_back(n);
    }
  }
  if (gap(best) == 0) {
    // The goal itself is open: head straight for it once it is the next cell.
    if (parent[best].x == start.x && parent[best].y == start.y) return to;
  } else if (best.x == start.x && best.y == start.y) {
    return to;  // no open cell is nearer: lean towards the goal
  }
  engine::Vec3Int step = best;
  while (!(parent[step].x == start.x && parent[step].y == start.y))
    step = parent[step];
  return walls.GetCellCenterWorld(step);
}

}  // namespace app
