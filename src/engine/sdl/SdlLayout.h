#pragma once
// The parts of the window backend that need no SDL: mapping canvas units to
// pixels, laying out text in lines, frame pacing arithmetic and a small
// least-recently-used cache. Kept apart so they can be checked without a display.
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "engine/Math.h"
#include "engine/TextMarkup.h"

namespace engine::sdl {

// ---------------------------------------------------------------- canvas to pixels

// The canvas covers the whole output with one uniform scale. Canvas units have
// their origin at the lower-left corner with y up; pixels start at the
// upper-left corner with y down.
struct CanvasMapping {
    Vec2 canvas;  // canvas size in units
    Vec2 output;  // output size in pixels
    float scale = 1;

    CanvasMapping(Vec2 canvasSize, Vec2 outputSize);
    bool Valid() const { return canvas.x > 0 && canvas.y > 0 && scale > 0; }
    Vec2 ToPixel(Vec2 p) const { return {p.x * scale, (canvas.y - p.y) * scale}; }
    Vec2 ToCanvas(Vec2 px) const { return {px.x / scale, canvas.y - px.y / scale}; }
};

// A canvas rectangle in pixels: left, top, width, height (never negative) and
// whether the rectangle was mirrored on each axis (a negative scale).
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool flipX = false, flipY = false;
};
PixelRect ToPixelRect(const CanvasMapping& m, const Rect& r);

// The part of a rectangle a picture of the given size fills when it keeps its
// shape: as large as fits, the spare room shared out around the pivot
// (pivot in 0..1 of the rectangle, y up).
PixelRect FitPicture(const PixelRect& r, Vec2 pictureSize, Vec2 pivot);

// ---------------------------------------------------------------- window size

// Shrinks a wanted window size (keeping its shape) so it fits in the usable
// area of the display with a small margin; display sizes of zero mean unknown.
Vec2 FitWindowToDisplay(Vec2 wanted, Vec2 display);

// The usable area of one display (without the task bars), in screen points.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a remembered window goes on the displays there are now: onto the one
// that holds its centre (the first display when none does), no larger than
// that display's usable area (shrunk to fit, keeping its shape, with the margin
// of FitWindowToDisplay) and wholly inside it (centred there when its centre
// lay on no display). The full-screen flag is kept. With no display known the
// state is answered as it is.
WindowState FitWindowState(const WindowState& wanted, const std::vector<ScreenArea>& usable);

// ---------------------------------------------------------------- text layout

// One piece of a line in a single colour and weight; x and width in pixels.
struct TextPiece {
    std::string text;
    Color color;
    bool bold = false;
    int x = 0;
    int width = 0;
};
struct TextLine {
    std::vector<TextPiece> pieces;
    int width = 0;
};

// Measures the width in pixels of a text in one weight.
using MeasureText = std::function<int(const std::string& text, bool bold)>;

// Breaks marked-up runs into lines: at every line feed, and, when maxWidth is
// above zero, between words so that no line is wider than maxWidth. A word
// wider than maxWidth on its own is broken between characters. Spaces at a
// wrap are dropped; spaces that begin a line are kept as far as they fit, and
// a word that does not fit behind them goes to the next line. A word with soft
// hyphens (U+00AD) in it that is too wide for a line is broken at them
// instead, with a hyphen at the end of each line it breaks; a soft hyphen is
// never shown elsewhere. Neighbouring pieces of one style are merged.
// brokeWord, when given, tells whether a word had to be broken between
// characters.
std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, int maxWidth, const MeasureText& measure,
                                 bool* brokeWord = nullptr);

// ---------------------------------------------------------------- frame pacing

// Real seconds between calls; the first call answers one frame at 60 Hz and no
// answer is above maxDelta, so a stall does not make the game jump.
class FrameClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr double kFirstDelta = 1.0 / 60.0;
    static constexpr double kMaxDelta = 0.1;
    double Tick(TimePoint now);

private:
    bool started_ = false;
    TimePoint last_{};
};

// The deadlines of a loop that runs at a given rate. Each frame's deadline is
// the previous one plus a period, so small delays do not accumulate; a frame
// that is already late starts the count again from now.
class FramePacer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The time to sleep until, or `now` when the frame is late. A rate of zero
    // or less means the desktop's usual 60.
    TimePoint NextDeadline(TimePoint now, int framesPerSecond);

private:
    bool started_ = false;
    TimePoint deadline_{};
};

// ---------------------------------------------------------------- cache

// Keeps at most `capacity` values; using a value makes it the newest, adding
// one beyond the capacity drops the oldest.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    Value& Insert(const Key& key, Value value) {
        if (auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(value);
            items_.splice(items_.begin(), items_, it->second);
            return it->second->second;
        }
        items_.emplace_front(key, std::move(value));
        index_.emplace(key, items_.begin());
        while (items_.size() > capacity_) {
            index_.erase(items_.back().first);
            items_.pop_back();
        }
        return items_.front().second;
    }
    void Clear() {
        index_.clear();
        items_.clear();
    }
    size_t size() const { return items_.size(); }
    size_t capacity() const { return capacity_; }

private:
    size_t capacity_;
    std::list<std::pair<Key, Value>> items_;
    std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator, Hash> index_;
};

}  // namespace engine::sdl
