#pragma once
// A saved minion of a unit: recreated around that unit on the next frame.

#include <string>

namespace game {

struct MobSave {
  std::string id;  // unit definition id
  int level = 0;
  friend bool operator==(const MobSave&, const MobSave&) = default;
};

}  // namespace game
