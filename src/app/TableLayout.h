#pragma once
// Where the table's piles and the controls around them go for the room the
// table has. The plan is worked out from the content area's size (in canvas
// units), so a window of any shape gets the layout of its orientation filled
// out to its width, and it is worked out again whenever that size changes.
#include <array>
#include <vector>

#include "engine/Math.h"
#include "engine/View.h"

namespace Spider {
class BoardSPDR;
}

namespace app {

// A card's size before the table's scale: a portrait and a landscape card.
inline constexpr engine::Vec2 kCardPortrait{64, 90};
inline constexpr engine::Vec2 kCardLandscape{74, 104};

// A place on the content area: a point of it (its top edge, or a top or bottom
// corner), the offset of the place's pivot from there, and the pivot.
struct TableSpot {
    engine::Vec2 anchor;
    engine::Vec2 at;
    engine::Vec2 pivot{0.5f, 1};
};

struct TableGeometry {
    bool portrait = false;
    float cardScale = 1;  // display scale of every card on the table
    engine::Vec2 card;    // a card as shown: its base size times the scale
    float pitch = 0;      // from the middle of one column to the next
    std::array<TableSpot, 10> columns;
    std::array<TableSpot, 5> stock;  // the first one is dealt first
    std::array<TableSpot, 8> drops;
    // The markers of the empty stock piles and completed runs, which lie
    // under all their cards: each is the part of its place that the next
    // pile of the fan leaves uncovered, so no two of them overlap.
    struct Mark {
        TableSpot spot;
        engine::Vec2 size;
    };
    std::array<Mark, 5> stockMarks;
    std::array<Mark, 8> dropMarks;
    // The touch strips: one under each column, and one over the stock's fan.
    std::array<TableSpot, 10> strips;
    engine::Vec2 stripSize;
    TableSpot stockStrip;
    engine::Vec2 stockStripSize;
    // Portrait only: the bar along the top with the menu and profile buttons
    // at its ends, the counters between them and the winnable mark under
    // the counters; the test build's end-game button low at the left.
    TableSpot menu, profile, counters, mark, endGame;
    engine::Vec2 countersSize;
};

// The plan for a content area of that size. Portrait: the ten columns span
// 94 % of the width with even gaps and cards as wide as that allows; the
// completed runs lie over the first eight columns, one each, and the stock's
// fan over the last two, under the bar. Landscape: the columns run down the
// middle between the two side strips with a clear gap to each, at the
// landscape scale or smaller when the strips leave less room. menuWidth and
// profileWidth are the widths of those two buttons.
TableGeometry PortraitTableGeometry(engine::Vec2 content, float menuWidth, float profileWidth);
TableGeometry LandscapeTableGeometry(engine::Vec2 content);

// Lays the board's screen out to the plan of the room its content area has,
// before the board deals its first card and again whenever that room
// changes, once no card is on its way.
class TableLayout : public engine::Behaviour {
public:
    Spider::BoardSPDR* board = nullptr;
    engine::View* panel = nullptr;  // the board's panel, which fills the content area
    engine::View* strips = nullptr;
    engine::View* counters = nullptr;
    engine::View* menu = nullptr;
    engine::View* profile = nullptr;
    engine::View* endGame = nullptr;
    std::vector<engine::View*> stockMarks, dropMarks;  // in the order of their piles

    void Start() override;
    void Update() override;
    const TableGeometry& geometry() const { return geometry_; }

private:
    void Apply(engine::Vec2 content);
    engine::Vec2 laidOutFor_;
    TableGeometry geometry_;
};

}  // namespace app
