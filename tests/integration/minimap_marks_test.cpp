// The minimap marks the hero and the home's places while it shows, over the HUD.

#include "game/interface/minimap_marks.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "live_game.h"

namespace live {
namespace {

class MinimapMarksTest : public LiveGame {};

TEST_F(MinimapMarksTest, TheMapShowsTheHeroAndEveryPlaceWhereTheyStand) {
  Step(2);
  const game::MinimapMarks& marks = *RefsOf(*startup).minimapMarks;
  EXPECT_EQ(marks.shown(), 0) << "no marks on the near view";
  KeyUp(engine::Key::kM);
  Step(3);
  // The hero, the portal, the healer, the armory and the kennel.
  ASSERT_EQ(marks.marks.size(), 5u);
  EXPECT_EQ(marks.shown(), 5);
  const auto* camera = RefsOf(*startup).camera->gameObject().GetBehaviour<engine::Camera>();
  for (const auto& m : marks.marks) {
    ASSERT_TRUE(m.target) << m.mark->name;
    const engine::Vec2 at = camera->WorldToScreen(m.target->transform.position(), {540, 960});
    EXPECT_GE(at.x, 0) << m.mark->name;
    EXPECT_LE(at.x, 540) << m.mark->name;
    const engine::Vec2 placed = m.mark->GetBehaviour<engine::ui::RectTransform>()->anchoredPosition;
    // A frame behind the camera at most: the map's camera stands still here.
    EXPECT_NEAR(placed.x + 7, at.x, 2) << m.mark->name;
    EXPECT_NEAR(placed.y + 7, at.y, 2) << m.mark->name;
  }
  EXPECT_EQ(marks.marks.front().target.Get(), Hero()->go.Get()) << "the first mark is the hero";
  KeyUp(engine::Key::kN);
  Step(2);
  EXPECT_EQ(marks.shown(), 0);
}

}  // namespace
}  // namespace live
