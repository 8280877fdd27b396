#pragma once
// The frame that the game's management windows share: a screen overlay that dims the game and
// takes every touch, a panel with a title and a close button, and a body below the title for the
// window's own content. A scrolling list helper goes with it, for lists taller than a phone.

#include <string>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/interface/window.h"

namespace game {

/// The parts of a dressed window that its builder fills.
struct WindowFrame {
  engine::GameObject* panel = nullptr;
  /// The area under the title, 500 x 790 canvas units; children place themselves in it.
  engine::GameObject* body = nullptr;
  engine::ui::Button* close = nullptr;
};

/// The panel's body size, for builders that lay out in it.
inline constexpr engine::Vec2 kWindowBody{500, 790};

/// Makes `window`'s object a screen overlay over the HUD (under the death window) with a shade,
/// a panel titled `title` and a close button that hides the window. Leaves the object inactive:
/// a window opens by Show().
WindowFrame DressWindow(Window& window, std::string title, const engine::SpriteLibrary& sprites);

/// A vertical list clipped to `size` at `bottomLeft` of `parent`, scrolled by dragging and by the
/// mouse wheel; rows go under the returned list's content.
engine::ui::ScrollRect& AddScrollList(engine::GameObject& parent, engine::Vec2 bottomLeft,
                                      engine::Vec2 size, float spacing);

/// A label placed at `bottomLeft`, `size` of `parent`, named `name`.
engine::ui::Text& AddLabel(engine::GameObject& parent, std::string name, engine::Vec2 bottomLeft,
                           engine::Vec2 size, std::string text, int fontSize,
                           engine::ui::TextAnchor alignment);

/// A framed square ("ui_slot") named `name` at `at` of `parent` with an "Icon" picture inset in it,
/// disabled until it has a sprite; returns the frame, which pointers pass through.
engine::ui::Image& AddIconBox(engine::GameObject& parent, const char* name, engine::Vec2 at,
                              float size, const engine::SpriteLibrary& sprites,
                              engine::ui::Image*& icon);

/// A picture placed at `bottomLeft`, `size` of `parent` that pointers pass through.
engine::ui::Image& AddPicture(engine::GameObject& parent, std::string name, engine::Vec2 bottomLeft,
                              engine::Vec2 size, std::shared_ptr<const engine::Sprite> sprite);

}  // namespace game
