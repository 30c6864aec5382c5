#pragma once
// What the view tree asks a backend to draw in one frame, in drawing order.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct DrawCommand {
    enum class Kind { Image, Fill, Text };
    Kind kind = Kind::Fill;
    Rect rect;           // canvas units, y up
    float rotation = 0;  // degrees about the rectangle's pivot
    Vec2 pivot{0.5f, 0.5f};
    Color color;          // tint (images), fill colour, or base text colour
    std::string picture;  // image name (images)
    bool preserveAspect = false;
    // Images: only the picture's shape is drawn, all in the tint (a hover glow).
    bool silhouette = false;
    // text
    std::string text;  // may hold <color=#RRGGBB> and <b> markup
    float fontSize = 24;
    bool bold = false;
    std::string font;  // font name; empty = the main font
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    Color clearColor{0.05f, 0.3f, 0.15f, 1};
    void Clear() { commands.clear(); }
};

}  // namespace engine
