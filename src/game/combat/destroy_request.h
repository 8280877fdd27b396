#pragma once
// Marks a unit whose hit points ran out this frame; the damage system removes it after applying
// every request of the frame, so a unit dies once however many blows land on it.

namespace game {

struct DestroyRequest {};

}  // namespace game
