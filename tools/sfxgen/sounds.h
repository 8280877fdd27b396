#pragma once
// The game's sounds, each made from code: the effects under the names the game plays them by,
// and the looping music "menu".

#include <string>
#include <vector>

#include "tools/sfxgen/synth.h"

namespace sfx {

struct NamedSound {
  std::string name;
  Sound sound;
};

/// Every sound, in a fixed order.
std::vector<NamedSound> AllSounds();

}  // namespace sfx
