// The card faces as the generator draws them, looked at the way a player sees
// them: every deck its own at the size a card takes on a phone's table, and
// every court figure whole in both halves of its card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Art.h"

namespace {

using namespace artgen;

const Suit kSuits[] = {Suit::Spades, Suit::Hearts, Suit::Diamonds, Suit::Clubs};

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // opaque, one a pixel, row by row
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

Pixels Read(const Canvas& c) {
    cairo_surface_flush(c.surface());
    Pixels p;
    p.width = c.width();
    p.height = c.height();
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.argb.push_back(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x]);
    return p;
}

// How far apart two colours are: the sum of the channel differences, 0 to 765.
int Difference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
}

// The card drawn at its full size, and shrunk onto the green of a table to
// `width` pixels, as the game shows it.
struct Card {
    std::unique_ptr<Canvas> full;
    Pixels shrunk;
};

Card Draw(const DeckStyle& deck, Suit suit, int rankIndex, int width) {
    Card card;
    card.full = std::make_unique<Canvas>(kCardWidth, kCardHeight);
    DrawFace(*card.full, deck, suit, rankIndex);
    const int height = width * kCardHeight / kCardWidth;
    Canvas small(width, height);
    cairo_t* cr = small.cr();
    SetColor(cr, Hex("#2f8a55"));
    cairo_paint(cr);
    cairo_scale(cr, static_cast<double>(width) / kCardWidth, static_cast<double>(height) / kCardHeight);
    cairo_set_source_surface(cr, card.full->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    card.shrunk = Read(small);
    return card;
}

class CardArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(OpenFonts(error)) << error;
    }
};

// A player tells the decks apart on the table: any two decks' courts, shrunk
// to 70 pixels wide, differ in a good share of their pixels, the same court of
// the same suit compared with itself.
TEST_F(CardArt, EveryDecksCourtsAreItsOwnAtTheTablesSize) {
    constexpr int kWidth = 70;
    constexpr int kClearly = 60;  // of 765: a difference the eye sees at once
    const std::vector<DeckStyle>& decks = Decks();
    ASSERT_GE(decks.size(), 2u);
    std::vector<std::vector<Pixels>> courts(decks.size());
    for (size_t d = 0; d < decks.size(); ++d)
        for (Suit s : kSuits)
            for (int rank = 1; rank <= 3; ++rank) courts[d].push_back(Draw(decks[d], s, rank, kWidth).shrunk);

    const char* names[] = {"K", "Q", "J"};
    for (size_t a = 0; a < decks.size(); ++a)
        for (size_t b = a + 1; b < decks.size(); ++b)
            for (size_t i = 0; i < courts[a].size(); ++i) {
                const Pixels& x = courts[a][i];
                const Pixels& y = courts[b][i];
                int differing = 0;
                for (size_t p = 0; p < x.argb.size(); ++p)
                    differing += Difference(x.argb[p], y.argb[p]) > kClearly;
                const double share = static_cast<double>(differing) / x.argb.size();
                EXPECT_GT(share, 0.25)
                    << decks[a].name << " and " << decks[b].name << ": the " << names[i % 3] << " of suit "
                    << i / 3 << " differ in only " << 100 * share << "% of their pixels";
            }
}

// The lower half of a court card is the upper one turned about the card's
// middle: the king has his beard, crown and robe in both, nothing is cut off
// by the middle line or drawn over in one half only.
TEST_F(CardArt, EveryCourtIsWholeInBothHalvesOfItsCard) {
    for (const DeckStyle& deck : Decks())
        for (Suit s : kSuits)
            for (int rank = 1; rank <= 3; ++rank) {
                SCOPED_TRACE(deck.name + " " + SuitLetter(s) + std::to_string(rank));
                const Card card = Draw(deck, s, rank, kCardWidth);
                const Pixels p = Read(*card.full);
                // The paper's shading runs from top to bottom (up to 60 apart on
                // the old cream cards): what counts is more than that.
                int unlike = 0;
                for (int y = 0; y < p.height; ++y)
                    for (int x = 0; x < p.width; ++x)
                        unlike += Difference(p.At(x, y), p.At(p.width - 1 - x, p.height - 1 - y)) > 80;
                EXPECT_LT(unlike, p.width * p.height / 100) << "pixels unlike their turned counterparts";
            }
}

// The king's beard has a colour of its own, so it is seen as a beard and not as
// hair, and as much of it shows in the lower half as in the upper: in each half
// of the court panel it covers a good part of the figure.
TEST_F(CardArt, EveryKingWearsAFullBeardInBothHalves) {
    auto argb = [](RGB c) {
        auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
        return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    };
    for (const DeckStyle& deck : Decks())
        for (Suit s : kSuits) {
            SCOPED_TRACE(deck.name + " " + SuitLetter(s) + "K");
            const Card king = Draw(deck, s, 1, kCardWidth);
            const Pixels p = Read(*king.full);
            const Box panel = CourtPanelBox(deck, p.width, p.height);
            int beard[2] = {0, 0};
            for (int y = static_cast<int>(panel.y); y < panel.y + panel.h; ++y)
                for (int x = static_cast<int>(panel.x); x < panel.x + panel.w; ++x)
                    beard[y < p.height / 2 ? 0 : 1] += Difference(p.At(x, y), argb(deck.beard)) < 16;
            // The figure of a half is drawn no wider than 1.25 times its height.
            const double figure = std::min(panel.w, panel.h / 2 * 1.25) * panel.h / 2;
            for (int half = 0; half < 2; ++half)
                EXPECT_GT(beard[half], figure * 0.025)
                    << (half == 0 ? "upper" : "lower") << " half: " << beard[half] << " of " << figure;
            EXPECT_NEAR(beard[1], beard[0], beard[0] / 10);
        }
}

}  // namespace
