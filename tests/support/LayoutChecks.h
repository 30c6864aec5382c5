#pragma once
// Checks of the table's layout on the automation's `layout` answer (window
// pixels, from the window's top left corner), shared by the tests without a
// window and those in a real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    bool Overlaps(const Box& o) const {
        return x < o.Right() - 0.01f && o.x < Right() - 0.01f && y < o.Bottom() - 0.01f &&
               o.y < Bottom() - 0.01f;
    }
};

inline Box BoxOf(const nlohmann::json& a) { return {a[0], a[1], a[2], a[3]}; }

// Everything the table shows, by a name for the message: the piles' cards,
// the markers of the empty places, the touch strips that show and the buttons.
inline std::vector<std::pair<std::string, Box>> Shown(const nlohmann::json& layout) {
    std::vector<std::pair<std::string, Box>> out;
    for (const auto& [pile, p] : layout["piles"].items())
        for (size_t i = 0; i < p["cards"].size(); ++i)
            out.push_back({pile + " card " + std::to_string(i), BoxOf(p["cards"][i])});
    for (const char* kind : {"markers", "strips", "buttons"})
        for (const auto& [name, r] : layout[kind].items()) out.push_back({name, BoxOf(r)});
    return out;
}

inline Box Place(const nlohmann::json& layout, const std::string& pile) {
    return BoxOf(layout["piles"][pile]["place"]);
}

// Nothing lies off the window or against one of its edges: everything keeps
// at least `margin` pixels clear of each edge.
inline void ExpectClearOfTheEdges(const nlohmann::json& layout, float margin) {
    const float w = layout["window"][0], h = layout["window"][1];
    for (const auto& [name, b] : Shown(layout)) {
        EXPECT_GE(b.x, margin) << name << " touches the left edge";
        EXPECT_GE(b.y, margin) << name << " touches the top edge";
        EXPECT_LE(b.Right(), w - margin) << name << " touches the right edge";
        EXPECT_LE(b.Bottom(), h - margin) << name << " touches the bottom edge";
    }
}

// The markers of empty places never lie over one another, so each one reads.
inline void ExpectMarkersApart(const nlohmann::json& layout) {
    std::vector<std::pair<std::string, Box>> markers;
    for (const auto& [name, r] : layout["markers"].items()) markers.push_back({name, BoxOf(r)});
    for (size_t i = 0; i < markers.size(); ++i)
        for (size_t j = i + 1; j < markers.size(); ++j)
            EXPECT_FALSE(markers[i].second.Overlaps(markers[j].second))
                << markers[i].first << " lies over " << markers[j].first;
}

// The portrait table: the ten columns span about 94 % of the width with even
// gaps, as far from either side, their cards as wide as that allows; the
// completed runs and the stock piles lie over the columns, none on another.
inline void ExpectPortraitTable(const nlohmann::json& layout) {
    const float w = layout["window"][0];
    const Box first = Place(layout, "C0"), last = Place(layout, "C9");
    EXPECT_NEAR((last.Right() - first.x) / w, 0.94f, 0.005f) << "the columns' span of the width";
    EXPECT_NEAR(first.x, w - last.Right(), 1.0f) << "the columns stand in the middle";
    const float gap = Place(layout, "C1").x - first.Right();
    EXPECT_GT(gap, 0.0f);
    for (int i = 1; i < 9; ++i) {
        const float g =
            Place(layout, "C" + std::to_string(i + 1)).x - Place(layout, "C" + std::to_string(i)).Right();
        EXPECT_NEAR(g, gap, 0.5f) << "the gap after column " << i;
    }
    // Ten cards and their gaps fill the span: a card is 8.9 % of the width.
    EXPECT_GE(first.w / w, 0.088f) << "a column's card is " << first.w << " of " << w << " pixels";
    for (const auto& [pile, p] : layout["piles"].items())
        for (const auto& c : p["cards"])
            EXPECT_NEAR(BoxOf(c).w, first.w, 0.5f) << pile << " shows a card of another size";
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_FALSE(
                Place(layout, "D" + std::to_string(i)).Overlaps(Place(layout, "D" + std::to_string(j))))
                << "D" << i << " lies over D" << j;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_FALSE(
                Place(layout, "D" + std::to_string(i)).Overlaps(Place(layout, "F" + std::to_string(j))))
                << "D" << i << " lies over F" << j;
}

// The landscape table: the columns keep `clear` pixels from everything of the
// side strips (the stock, the completed runs, their markers, the strips'
// buttons and touch strips), at both sides.
inline void ExpectColumnsClearOfTheStrips(const nlohmann::json& layout, float clear) {
    const float left = Place(layout, "C0").x, right = Place(layout, "C9").Right();
    for (const auto& [name, b] : Shown(layout)) {
        // A column's own cards, marker and touch strip are the columns'.
        const auto digitAfter = [&](size_t n) {
            return name.size() > n && std::isdigit(static_cast<unsigned char>(name[n]));
        };
        if ((name[0] == 'C' && digitAfter(1)) || (name.rfind("Mirror", 0) == 0 && digitAfter(6))) continue;
        const bool apart = b.Right() <= left - clear || b.x >= right + clear;
        EXPECT_TRUE(apart) << name << " at " << b.x << ".." << b.Right() << " is within " << clear
                           << " of the columns at " << left << ".." << right;
    }
}

}  // namespace testsupport
