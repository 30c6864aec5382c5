#include "app/TableLayout.h"

#include <algorithm>

#include "core/GameManager.h"
#include "progress/GameIndicators.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/MirrorsControl.h"
#include "spider/Pile.h"

namespace app {

using engine::Vec2;

namespace {

constexpr Vec2 kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottom{0.5f, 0}, kBottomLeft{0, 0};

// Portrait: the bar's top, its height (the buttons, or the counters with the
// winnable mark under them) and the gaps between the rows.
constexpr float kBarTop = -10;
constexpr float kBarHeight = 72;
constexpr float kCountersHeight = 40;
constexpr float kRowGap = 10;
constexpr float kColumnsGap = 12;  // between the top piles and the columns
// The touch strips' row above the footer and its height, in portrait.
constexpr float kPortraitStripsBottom = 100;
constexpr float kStripHeight = 64;

// Landscape: a side strip reaches 121 in from its edge (its buttons are 110
// wide, 10 from the edge); the columns keep 24 clear of each strip. At the
// landscape scale ten columns 96 apart span 956.5, which a 1280-wide content
// area holds with room to spare; a narrower one (the left-hand margin takes
// 40) gets smaller columns rather than columns against the strips.
constexpr float kSideStrip = 121;
constexpr float kStripClear = 24;
constexpr float kLandscapeScale = 1.25f;
constexpr float kLandscapePitch = 96;
constexpr float kLandscapeSpan = 9 * kLandscapePitch + kCardLandscape.x * kLandscapeScale;
constexpr float kStripCentre = 66;   // the stock and the completed runs, from the strip's edge
constexpr float kLandscapeFan = 12;  // the stock piles and the completed runs fan down the strip

}  // namespace

TableGeometry PortraitTableGeometry(Vec2 content, float menuWidth, float profileWidth) {
    TableGeometry g;
    g.portrait = true;
    const float width = content.x;
    const float margin = 0.03f * width;
    // Ten cards and nine gaps of a sixteenth of a card fill the width but
    // its margins.
    const float cardWidth = (width - 2 * margin) / (10 + 9.0f / 16);
    g.cardScale = cardWidth / kCardPortrait.x;
    g.card = kCardPortrait * g.cardScale;
    g.pitch = cardWidth * 17 / 16;
    auto across = [&](float column) { return (column - 4.5f) * g.pitch; };

    // The bar: the menu at the left end, the profile at the right end, the
    // counters between them and the winnable mark under the counters.
    g.menu = {kTopLeft, {margin, kBarTop}, kTopLeft};
    g.profile = {kTopRight, {-margin, kBarTop}, kTopRight};
    const float left = margin + menuWidth + kRowGap, right = width - margin - profileWidth - kRowGap;
    const float middle = (left + right) / 2 - width / 2;
    g.counters = {kTop, {middle, kBarTop}};
    g.countersSize = {std::max(0.0f, right - left), kCountersHeight};
    g.mark = {kTop, {middle, kBarTop - kCountersHeight - 2}};
    g.endGame = {kBottomLeft, {margin, kPortraitStripsBottom + kStripHeight + 6}, kBottomLeft};

    // Under the bar, each completed run over its own column and the stock's
    // fan over the last two: the last stock pile over the ninth column, the
    // first (dealt first) over the tenth.
    const float pilesTop = kBarTop - kBarHeight - kRowGap;
    for (int i = 0; i < 8; ++i) {
        g.drops[i] = {kTop, {across(static_cast<float>(i)), pilesTop}};
        g.dropMarks[i] = {g.drops[i], g.card};
    }
    // The stock's fan: the last pile lies on top, and each one before it
    // shows the strip at its right.
    const float fan = g.pitch / 4;
    for (int j = 0; j < 5; ++j) {
        g.stock[j] = {kTop, {across(9 - j / 4.0f), pilesTop}};
        g.stockMarks[j] = j == 4
                              ? TableGeometry::Mark{g.stock[j], g.card}
                              : TableGeometry::Mark{{kTop, g.stock[j].at + Vec2{g.card.x / 2, 0}, kTopRight},
                                                    {fan, g.card.y}};
    }
    g.stockStrip = {kTop, {across(8.5f), pilesTop}};
    g.stockStripSize = {g.card.x + g.pitch, g.card.y};

    const float columnsTop = pilesTop - g.card.y - kColumnsGap;
    for (int i = 0; i < 10; ++i) {
        g.columns[i] = {kTop, {across(static_cast<float>(i)), columnsTop}};
        g.strips[i] = {kBottom, {across(static_cast<float>(i)), kPortraitStripsBottom}, kBottom};
    }
    g.stripSize = {cardWidth, kStripHeight};
    return g;
}

TableGeometry LandscapeTableGeometry(Vec2 content) {
    TableGeometry g;
    g.portrait = false;
    const float room = content.x - 2 * (kSideStrip + kStripClear);
    const float fit = std::clamp(room / kLandscapeSpan, 0.5f, 1.0f);
    g.cardScale = kLandscapeScale * fit;
    g.card = kCardLandscape * g.cardScale;
    g.pitch = kLandscapePitch * fit;
    for (int i = 0; i < 10; ++i) {
        const float x = (i - 4.5f) * g.pitch;
        g.columns[i] = {kTop, {x, -20}};
        g.strips[i] = {kBottom, {x, 8}, kBottom};
    }
    g.stripSize = {g.pitch - 8, kStripHeight};
    // Both fans run down their strips, each pile over the one before it,
    // which shows the strip at its top.
    for (int j = 0; j < 5; ++j) {
        g.stock[j] = {kTopRight, {-kStripCentre, -20 - kLandscapeFan * j}};
        g.stockMarks[j] = {g.stock[j], {g.card.x, j == 4 ? g.card.y : kLandscapeFan}};
    }
    for (int i = 0; i < 8; ++i) {
        g.drops[i] = {kTopLeft, {kStripCentre, -20 - kLandscapeFan * i}};
        g.dropMarks[i] = {g.drops[i], {g.card.x, i == 7 ? g.card.y : kLandscapeFan}};
    }
    g.stockStrip = g.stock[0];
    g.stockStripSize = {g.card.x, g.card.y + 4 * kLandscapeFan};
    return g;
}

void TableLayout::Start() {
    if (view()) Apply(view()->WorldRect().Size());
}

void TableLayout::Update() {
    // A window resized within its shape keeps the table: the piles take the
    // places of the room there is now, once no card is on its way.
    if (!view()) return;
    const Vec2 now = view()->WorldRect().Size();
    if (now == laidOutFor_) return;
    if (board && (board->Dragging() || board->Busy())) return;
    Apply(now);
}

void TableLayout::Apply(Vec2 content) {
    laidOutFor_ = content;
    if (!board) return;
    auto* gm = board->gm ? board->gm : core::GameManager::instance;
    const bool portrait = gm && gm->isPortrait;
    geometry_ = portrait ? PortraitTableGeometry(content, menu ? menu->rect.sizeDelta.x : 110,
                                                 profile ? profile->rect.sizeDelta.x : 110)
                         : LandscapeTableGeometry(content);
    const TableGeometry& g = geometry_;
    auto place = [](engine::View* v, const TableSpot& s) {
        if (!v) return;
        v->rect.anchorMin = v->rect.anchorMax = s.anchor;
        v->rect.pivot = s.pivot;
        v->rect.anchoredPosition = s.at;
    };
    // A pile's spot is the size of a card as the pile shows it.
    auto layPile = [&](Spider::Pile* p, const TableSpot& s) {
        if (!p || !p->view()) return;
        place(p->view(), s);
        p->view()->rect.sizeDelta = g.card;
        p->scale = g.cardScale;
    };
    board->SetCardScale(g.cardScale);
    for (size_t i = 0; i < board->colomns.size() && i < g.columns.size(); ++i)
        layPile(board->colomns[i], g.columns[i]);
    for (size_t i = 0; i < board->foundations.size() && i < g.stock.size(); ++i)
        layPile(board->foundations[i], g.stock[i]);
    for (size_t i = 0; i < board->drops.size() && i < g.drops.size(); ++i)
        layPile(board->drops[i], g.drops[i]);
    auto layMarks = [&](const std::vector<engine::View*>& views, const auto& marks) {
        for (size_t i = 0; i < views.size() && i < marks.size(); ++i) {
            place(views[i], marks[i].spot);
            if (views[i]) views[i]->rect.sizeDelta = marks[i].size;
        }
    };
    layMarks(stockMarks, g.stockMarks);
    layMarks(dropMarks, g.dropMarks);

    if (board->Views().mirrors) {
        auto& list = board->Views().mirrors->mirrors;
        for (size_t i = 0; i < list.size(); ++i) {
            engine::View* v = list[i] ? list[i]->view() : nullptr;
            if (!v) continue;
            if (list[i]->isFoundation) {
                // Under the stock's own cards: it takes a press beside them,
                // and is not seen.
                place(v, g.stockStrip);
                v->rect.sizeDelta = g.stockStripSize;
            } else if (i < g.strips.size()) {
                place(v, g.strips[i]);
                v->rect.sizeDelta = g.stripSize;
            }
        }
    }

    if (portrait) {
        place(menu, g.menu);
        place(profile, g.profile);
        place(endGame, g.endGame);
        if (counters) {
            place(counters, g.counters);
            counters->rect.sizeDelta = g.countersSize;
        }
        if (engine::View* mark = panel ? panel->FindChild("WinnableMark") : nullptr) place(mark, g.mark);
        if (board->Views().indicators) board->Views().indicators->SetPosition();
    }

    // The cards already on the table go to their piles' new places, the
    // columns spaced anew for the length they have now.
    for (Spider::PileSPDR* c : board->colomns)
        if (c && board->Views().boardActions) board->Views().boardActions->setNewStepForPile(c);
    for (Spider::Pile* p : board->foundations)
        if (p) p->Relayout();
    for (Spider::Pile* p : board->drops)
        if (p) p->Relayout();
}

}  // namespace app
