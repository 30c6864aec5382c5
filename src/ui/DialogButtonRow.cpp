#include "ui/DialogButtonRow.h"

#include <algorithm>
#include <vector>

namespace Spider {

int DialogButtonRow::ShownCount() const {
    int n = 0;
    for (const auto& c : children())
        if (c->activeSelf()) ++n;
    return n;
}

void DialogButtonRow::LateLayout() {
    std::vector<engine::View*> shown;
    for (const auto& c : children())
        if (c->activeSelf()) shown.push_back(c.get());
    if (shown.empty()) return;
    const engine::Vec2 scale = WorldScale();
    const engine::Rect r = WorldRect();
    const float width = r.Width() / (scale.x == 0 ? 1 : scale.x);
    const float height = r.Height() / (scale.y == 0 ? 1 : scale.y);
    const float n = static_cast<float>(shown.size());
    const float each = std::max(0.0f, (width - spacing * (n - 1)) / n);
    float x = 0;
    for (engine::View* v : shown) {
        v->rect.anchorMin = v->rect.anchorMax = {0, 0.5f};
        v->rect.pivot = {0, 0.5f};
        v->rect.scale = {1, 1};
        v->rect.anchoredPosition = {x, 0};
        v->rect.sizeDelta = {each, height};
        x += each + spacing;
    }
}

}  // namespace Spider
