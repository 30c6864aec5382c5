#include "engine/sdl/SdlOcclusion.h"

#include <cmath>

namespace engine::sdl {

namespace {

int Floor(float v) { return static_cast<int>(std::floor(v)); }
int Ceil(float v) { return static_cast<int>(std::ceil(v)); }

// Takes from the box the side the solid box covers from edge to edge; false
// when the box is then gone.
bool Trim(PixelBox& box, const PixelBox& solid) {
    if (solid.Contains(box)) return false;
    if (solid.x0 <= box.x0 && solid.x1 >= box.x1) {
        if (solid.y0 <= box.y0 && solid.y1 > box.y0)
            box.y0 = solid.y1;
        else if (solid.y1 >= box.y1 && solid.y0 < box.y1)
            box.y1 = solid.y0;
    } else if (solid.y0 <= box.y0 && solid.y1 >= box.y1) {
        if (solid.x0 <= box.x0 && solid.x1 > box.x0)
            box.x0 = solid.x1;
        else if (solid.x1 >= box.x1 && solid.x0 < box.x1)
            box.x1 = solid.x0;
    }
    return !box.Empty();
}

}  // namespace

PixelBox OuterBox(float x, float y, float w, float h) {
    if (!(w > 0) || !(h > 0)) return {};
    return {Floor(x), Floor(y), Ceil(x + w), Ceil(y + h)};
}

PixelBox InnerBox(float x, float y, float w, float h) {
    if (!(w > 0) || !(h > 0)) return {};
    PixelBox b{Ceil(x), Ceil(y), Floor(x + w), Floor(y + h)};
    return b.Empty() ? PixelBox{} : b;
}

std::vector<Visible> VisibleParts(std::span<const Layer> layers) {
    std::vector<Visible> out(layers.size());
    // The solid boxes of the layers above the one at hand, the nearest last.
    std::vector<PixelBox> above;
    for (size_t i = layers.size(); i-- > 0;) {
        const Layer& layer = layers[i];
        Visible& v = out[i];
        if (layer.bounds.Empty()) continue;  // not cut, and hides nothing
        v.box = layer.bounds;
        for (size_t k = above.size(); k-- > 0;) {
            if (!Trim(v.box, above[k])) {
                v.shown = false;
                break;
            }
        }
        if (!v.shown) continue;  // everything it would hide is hidden already
        v.cut = !(v.box == layer.bounds);
        for (const PixelBox& s : layer.solid)
            if (!s.Empty()) above.push_back(s);
    }
    return out;
}

OpaqueBands FindOpaqueBands(const std::uint32_t* pixels, int width, int height, int pitchPixels,
                            std::uint32_t alphaMask) {
    OpaqueBands b;
    if (!pixels || width <= 0 || height <= 0 || alphaMask == 0) return b;
    auto at = [&](int x, int y) { return (pixels[static_cast<size_t>(y) * pitchPixels + x] & alphaMask) == alphaMask; };
    auto rowOpaque = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (!at(x, y)) return false;
        return true;
    };
    auto columnOpaque = [&](int x) {
        for (int y = 0; y < height; ++y)
            if (!at(x, y)) return false;
        return true;
    };
    // Each band is the run of opaque lines through the middle of the picture.
    const int midY = height / 2, midX = width / 2;
    if (rowOpaque(midY)) {
        b.top = midY;
        while (b.top > 0 && rowOpaque(b.top - 1)) --b.top;
        b.bottom = midY + 1;
        while (b.bottom < height && rowOpaque(b.bottom)) ++b.bottom;
    }
    if (columnOpaque(midX)) {
        b.left = midX;
        while (b.left > 0 && columnOpaque(b.left - 1)) --b.left;
        b.right = midX + 1;
        while (b.right < width && columnOpaque(b.right)) ++b.right;
    }
    return b;
}

}  // namespace engine::sdl
