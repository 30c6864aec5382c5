#pragma once
// The look the game's dialogs share, drawn as plain fills: a gold border round
// cream paper, a green header strip, dark ink and gold buttons. The table's
// dialogs and the adventure's are made of these pieces.
#include <string>

#include "engine/View.h"
#include "engine/Widgets.h"

namespace Spider::DialogLook {

constexpr engine::Color kBorder{0.62f, 0.48f, 0.16f, 1};
constexpr engine::Color kPaper{0.97f, 0.95f, 0.89f, 1};
constexpr engine::Color kHeaderStrip{0.09f, 0.36f, 0.2f, 1};
constexpr engine::Color kInk{0.12f, 0.12f, 0.12f, 1};
constexpr engine::Color kGold{0.95f, 0.8f, 0.35f, 1};

// Fills the parent but for the given margins.
void Inset(engine::View* v, float left, float bottom, float right, float top);
// A strip along the top of the parent.
void TopStrip(engine::View* v, float top, float height, float side);
// A frame: the gold border and, 4 units inside it, the paper, which lets the
// pointer through to the frame.
engine::ImageView* AddFrame(engine::View* parent, const std::string& name, engine::ImageView*& paper);

}  // namespace Spider::DialogLook
