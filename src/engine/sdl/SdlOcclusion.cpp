#include "engine/sdl/SdlOcclusion.h"

#include <algorithm>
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

namespace {

PixelBox Join(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Meet(const PixelBox& a, const PixelBox& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void AddArea(std::vector<PixelBox>& areas, PixelBox box, size_t maxAreas) {
    if (box.Empty()) return;
    // Joined with every area it meets, again and again, so none overlap.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size(); ++i)
            if (Meet(areas[i], box)) {
                box = Join(areas[i], box);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
    }
    areas.push_back(box);
    if (areas.size() > std::max<size_t>(1, maxAreas)) {
        PixelBox all = areas.front();
        for (const PixelBox& a : areas) all = Join(all, a);
        areas.assign(1, all);
    }
}

}  // namespace

std::vector<PixelBox> ChangedAreas(std::span<const Drawn> before, std::span<const Drawn> now,
                                   size_t maxAreas) {
    // Each drawing of the new frame takes the first unclaimed drawing of the
    // old one with the same key.
    std::vector<std::pair<std::uint64_t, size_t>> old(before.size());
    for (size_t i = 0; i < before.size(); ++i) old[i] = {before[i].key, i};
    std::sort(old.begin(), old.end());
    std::vector<size_t> cursor(old.size(), 0);  // per run of equal keys, at its first slot: next to claim
    std::vector<bool> oldKept(before.size(), false);
    std::vector<long> matchOf(now.size(), -1);
    for (size_t j = 0; j < now.size(); ++j) {
        auto it = std::lower_bound(old.begin(), old.end(), std::make_pair(now[j].key, size_t{0}));
        if (it == old.end() || it->first != now[j].key) continue;
        const size_t first = static_cast<size_t>(it - old.begin());
        const size_t k = first + cursor[first];
        if (k >= old.size() || old[k].first != now[j].key) continue;
        ++cursor[first];
        matchOf[j] = static_cast<long>(old[k].second);
    }
    // Of the matched drawings, the longest run that kept its order stays; the
    // others moved among their neighbours.
    std::vector<long> tails;     // smallest old index ending a run of each length
    std::vector<size_t> tailAt;  // the new index of that drawing
    std::vector<long> previous(now.size(), -1);
    for (size_t j = 0; j < now.size(); ++j) {
        if (matchOf[j] < 0) continue;
        const size_t len =
            static_cast<size_t>(std::lower_bound(tails.begin(), tails.end(), matchOf[j]) - tails.begin());
        if (len == tails.size()) {
            tails.push_back(matchOf[j]);
            tailAt.push_back(j);
        } else {
            tails[len] = matchOf[j];
            tailAt[len] = j;
        }
        previous[j] = len > 0 ? static_cast<long>(tailAt[len - 1]) : -1;
    }
    std::vector<bool> newKept(now.size(), false);
    for (long j = tailAt.empty() ? -1 : static_cast<long>(tailAt.back()); j >= 0; j = previous[j]) {
        newKept[static_cast<size_t>(j)] = true;
        oldKept[static_cast<size_t>(matchOf[j])] = true;
    }
    std::vector<PixelBox> areas;
    for (size_t i = 0; i < before.size(); ++i)
        if (!oldKept[i]) AddArea(areas, before[i].touched, maxAreas);
    for (size_t j = 0; j < now.size(); ++j)
        if (!newKept[j]) AddArea(areas, now[j].touched, maxAreas);
    return areas;
}

OpaqueBands FindOpaqueBands(const std::uint32_t* pixels, int width, int height, int pitchPixels,
                            std::uint32_t alphaMask) {
    OpaqueBands b;
    if (!pixels || width <= 0 || height <= 0 || alphaMask == 0) return b;
    auto at = [&](int x, int y) {
        return (pixels[static_cast<size_t>(y) * pitchPixels + x] & alphaMask) == alphaMask;
    };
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
