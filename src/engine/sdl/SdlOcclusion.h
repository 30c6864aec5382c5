#pragma once
// Which part of each drawing of a frame can still be seen once everything
// drawn above it is in place. A card lying under another in a column shows
// only its uncovered strip; a card under a solid panel does not show at all.
// Only what is certainly opaque hides what lies beneath, so the frame comes out
// exactly as if everything had been drawn whole.
#include <cstdint>
#include <span>
#include <vector>

namespace engine::sdl {

// Whole pixels, y down; [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(const PixelBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    bool operator==(const PixelBox&) const = default;
};

// The smallest box of whole pixels holding a rectangle (what a drawing may touch),
// and the largest one inside it (what a solid drawing surely covers).
PixelBox OuterBox(float x, float y, float w, float h);
PixelBox InnerBox(float x, float y, float w, float h);

// One drawing of the frame, in drawing order.
struct Layer {
    PixelBox bounds;  // every pixel it may touch; empty: drawn as it is, never cut
    // Parts it surely paints opaque (a card's full-width and full-height bands
    // inside its rounded corners); none for a see-through drawing.
    std::vector<PixelBox> solid;
};

// The part of a layer left to draw.
struct Visible {
    bool shown = true;
    bool cut = false;  // true: draw only inside `box`
    PixelBox box;
};

// For each layer, what is left of it under the solid parts of the layers above.
// A layer loses a part only when one solid box covers that whole side of it, so
// what is left is always one box.
std::vector<Visible> VisibleParts(std::span<const Layer> layers);

// One drawing of a frame as the next frame compares it: what it is (a hash of
// everything that decides its pixels) and every pixel it may touch.
struct Drawn {
    std::uint64_t key = 0;
    PixelBox touched;
};

// The areas where two frames may differ. A pixel can only change where a
// drawing came, went, or changed its place in the order among the others, so
// the drawings both frames share in the same order leave their pixels alone.
// Answers at most maxAreas boxes (overlapping ones are joined).
std::vector<PixelBox> ChangedAreas(std::span<const Drawn> before, std::span<const Drawn> now,
                                   size_t maxAreas = 8);

// The bands of a picture that are opaque in every pixel: the rows [top, bottom)
// opaque across its whole width and the columns [left, right) opaque down its
// whole height (each empty when there is none). Pixels are 32-bit with the
// alpha under alphaMask.
struct OpaqueBands {
    int top = 0, bottom = 0;
    int left = 0, right = 0;
    bool Whole(int w, int h) const { return top == 0 && bottom == h && left == 0 && right == w; }
};
OpaqueBands FindOpaqueBands(const std::uint32_t* pixels, int width, int height, int pitchPixels,
                            std::uint32_t alphaMask);

}  // namespace engine::sdl
