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
    std::string label;  // which view a text is (its parent's name and its own), for reports
};

// How a window lays out one text drawing of a frame, in pixels of the window
// (y down): the size it asked for and the size it is drawn at, its box and the
// part its lines take.
struct LaidText {
    size_t command = 0;  // its place in the frame's drawing list
    std::string text, label;
    float askedSize = 0;  // the text's font size on this window (its size x the canvas scale)
    int size = 0;         // the size it is drawn at, once shrunk to fit
    Rect box;             // min = left, top
    Rect drawn;
    bool inside = true;  // its lines lie within its box (a text with no box: within the window)
    bool shown = true;   // some of it can be seen: on the window, and not wholly under solid drawings
    // The drawing it lies on: the last picture or fill drawn before it under the
    // middle of its lines (-1: the window's background). Two texts on different
    // drawings lie on different surfaces, a panel over the table, say.
    long surface = -1;
};
struct LaidTexts {
    float scale = 1;  // window pixels per canvas unit
    Vec2 window;      // the window's size in pixels
    std::vector<LaidText> texts;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    Color clearColor{0.05f, 0.3f, 0.15f, 1};
    void Clear() { commands.clear(); }
};

}  // namespace engine
