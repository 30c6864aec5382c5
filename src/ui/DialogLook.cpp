#include "ui/DialogLook.h"

namespace Spider::DialogLook {

void Inset(engine::View* v, float left, float bottom, float right, float top) {
    v->rect.Stretch();
    v->rect.SetOffsetMin({left, bottom});
    v->rect.SetOffsetMax({-right, -top});
}

void TopStrip(engine::View* v, float top, float height, float side) {
    v->rect.anchorMin = {0, 1};
    v->rect.anchorMax = {1, 1};
    v->rect.pivot = {0.5f, 1};
    v->rect.sizeDelta = {-2 * side, height};
    v->rect.anchoredPosition = {0, -top};
}

engine::ImageView* AddFrame(engine::View* parent, const std::string& name, engine::ImageView*& paper) {
    auto* frame = parent->AddChild<engine::ImageView>(name);
    frame->color = kBorder;
    paper = frame->AddChild<engine::ImageView>("back");
    Inset(paper, 4, 4, 4, 4);
    paper->color = kPaper;
    paper->raycastTarget = false;
    return frame;
}

}  // namespace Spider::DialogLook
