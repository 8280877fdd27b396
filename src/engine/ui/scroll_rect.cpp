/*
 * Scrolls a column of rows by moving the content rectangle, whose anchoredPosition.y is the only
 * record of the offset. Dragging, the wheel and the layout all change it through setScrollOffset,
 * which clamps it to maxScroll. That limit depends on the content height LayoutContent last
 * stored.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace engine::ui {

float ScrollRect::scrollOffset() const {
  return content ? content->anchoredPosition.y : 0;
}

void ScrollRect::setScrollOffset(float offset) {
  if (content) content->anchoredPosition.y = std::clamp(offset, 0.0f, maxScroll());
}

float ScrollRect::maxScroll() const {
  const auto* own = gameObject().GetBehaviour<RectTransform>();
  if (!content || !own) return 0;
  // The content is anchored at the top, so its height is its sizeDelta (set by LayoutContent).
  return std::max(0.0f, content->sizeDelta.y - own->size().y);
}

void ScrollRect::LayoutContent() {
  if (!content) return;
  RectTransform& c = *content;
  c.anchorMin = {0, 1};
  c.anchorMax = {1, 1};
  c.pivot = {0.5f, 1};
  c.sizeDelta.x = 0;
  c.anchoredPosition.x = 0;
  float y = padding;
  bool any = false;
  const GameObject& holder = c.gameObject();
  for (int i = 0; i < holder.childCount(); ++i) {
    const GameObject& row = holder.child(i);
    auto* r = row.activeSelf() ? row.GetBehaviour<RectTransform>() : nullptr;
    if (!r) continue;
    r->anchorMin.y = r->anchorMax.y = 1;
    r->pivot.y = 1;
    // Rows hang below the content's top, so their y is negative. With padding 10, spacing 5 and
    // two rows 40 high they sit at -10 and -55, and the content becomes 105 high.
    r->anchoredPosition.y = -y;
    y += r->sizeDelta.y + spacing;
    any = true;
  }
  if (any) y -= spacing;
  c.sizeDelta.y = y + padding;
  // Clamps again, since removed or hidden rows can lower the limit below the present offset.
  setScrollOffset(scrollOffset());
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  const auto* own = gameObject().GetBehaviour<RectTransform>();
  if (!own || !content) return;
  // The finger drags the content: moving up scrolls further down the list.
  setScrollOffset(scrollOffset() + e.LocalDelta(*own).y);
}

void ScrollRect::OnScroll(const PointerEvent& e) {
  setScrollOffset(scrollOffset() - e.delta.y * wheelStep);
}

}  // namespace engine::ui
