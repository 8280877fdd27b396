// A new player's first minutes: the hero appears at home where no pack comes for him, so one who
// only reads the privacy sheet, or puts the phone down, finds him as he left him.

#include "game/services/privacy_controller.h"
#include "live_game.h"

namespace live {
namespace {

class CalmStart : public LiveGame, public ::testing::WithParamInterface<std::uint32_t> {
 public:
  CalmStart() : LiveGame(GetParam()) {}
};

TEST_P(CalmStart, AFreshHeroLeftIdleAtHomeForFiveMinutesKeepsFullHealth) {
  game::Unit* hero = Hero();
  ASSERT_NE(hero, nullptr);
  const ecs::Entity first = hero->entity;
  // A new player reads the privacy sheet first; it leaves the game running behind it.
  const auto* privacy = scene.FindObjectOfType<game::PrivacyController>();
  ASSERT_NE(privacy, nullptr);
  ASSERT_TRUE(privacy->privacyWindow->activeSelf());
  constexpr int kFrames = 5 * 60 * 60;
  for (int frame = 0; frame < kFrames; frame += 600) {
    Step(600);
    hero = Hero();
    ASSERT_NE(hero, nullptr) << "fell after " << frame + 600 << " frames";
    ASSERT_EQ(hero->entity, first) << "died and came back by frame " << frame + 600;
    ASSERT_EQ(hero->curHp, hero->MaxHp()) << "hurt by frame " << frame + 600;
    ASSERT_TRUE(privacy->privacyWindow->activeSelf()) << "nobody has answered it";
  }
}

// Packs wander by the shared random generator, so several seeds walk them differently.
INSTANTIATE_TEST_SUITE_P(Seeds, CalmStart, ::testing::Values(1u, 5u, 11u, 1421870583u));

}  // namespace
}  // namespace live
