#pragma once
// Marks on the zoomed-out map: a dot and a name for the hero and for each place of the home (the
// portal, the healer, the armory, the kennel), drawn over the HUD's panels while the map shows.
// Each frame the marks stand where the camera shows their objects.

#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class MinimapMarks : public engine::BehaviourOf<MinimapMarks> {
 public:
  struct Mark {
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> mark;  // the dot with its name
  };
  /// The hero's mark comes first; its target is given each frame.
  std::vector<Mark> marks;

  /// Shows the marks (over their objects as `camera` sees them) while `open`, else hides them.
  void Follow(bool open, const engine::GameObject* camera, engine::GameObject* hero);
  /// Marks showing now.
  [[nodiscard]] int shown() const;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    for (Mark& m : marks) {
      map.Remap(m.target);
      map.Remap(m.mark);
    }
  }
};

/// A screen overlay over the HUD (under the windows) with a mark for the hero and one for each
/// of `places` (name, object); names are shown capitalised.
MinimapMarks& MakeMinimapMarks(
    engine::Scene& scene, const engine::SpriteLibrary& sprites,
    const std::vector<std::pair<std::string, engine::GameObject*>>& places);

}  // namespace game
