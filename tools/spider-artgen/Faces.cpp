// The card faces: the outline, the corner indexes, the pips of the number
// cards as printed packs lay them out, the aces and the framed court panels.
#include <cmath>

#include "Art.h"

namespace artgen {

RGB SuitInk(const DeckStyle& deck, Suit suit) { return deck.ink[static_cast<int>(suit)]; }

double CardRadius(double w) { return w * 0.075; }

namespace {

// Centre of the corner index column, as a share of the card width.
constexpr double kIndexX = 0.115;
// The widest the corner rank may be (the "10" is drawn narrower to fit).
constexpr double kIndexMaxWidth = 0.2;

void DrawOutline(cairo_t* cr, const DeckStyle& deck, double w, double h) {
    const double r = CardRadius(w);
    RoundedRect(cr, 1, 1, w - 2, h - 2, r);
    VerticalGradient(cr, 0, h, deck.paperTop, deck.paperBottom);
    cairo_fill_preserve(cr);
    SetColor(cr, deck.edge);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (deck.innerBorder) {
        const double in = 0.028 * w;
        RoundedRect(cr, in, in, w - 2 * in, h - 2 * in, r - in / 2);
        SetColor(cr, deck.gold);
        cairo_set_line_width(cr, std::max(1.5, 0.012 * w));
        cairo_stroke(cr);
        RoundedRect(cr, in * 1.6, in * 1.6, w - 3.2 * in, h - 3.2 * in, r - in);
        SetColor(cr, SuitInk(deck, Suit::Hearts), 0.7);
        cairo_set_line_width(cr, std::max(0.8, 0.005 * w));
        cairo_stroke(cr);
    }
}

// Text drawn with its ink box centred, squeezed sideways when wider than maxWidth.
void DrawIndexText(cairo_t* cr, Font font, const std::string& text, double cx, double cy, double cap,
                   double maxWidth) {
    const double width = TextInkWidth(cr, font, text, cap);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (width > maxWidth) cairo_scale(cr, maxWidth / width, 1);
    DrawTextCentered(cr, font, text, 0, 0, cap);
    cairo_restore(cr);
}

// One corner index at the top left; the caller turns the card for the other.
void DrawCornerIndex(cairo_t* cr, const DeckStyle& deck, Suit suit, int rankIndex, double w, double h) {
    const RGB ink = SuitInk(deck, suit);
    SetColor(cr, ink);
    const std::string text = CornerText(deck, rankIndex);
    const double cap = deck.indexCap * h;
    const double suitH = deck.indexSuit * h;
    const double top = 0.04 * h;
    switch (deck.index) {
        case IndexLook::Beside: {
            // Rank and suit side by side along the top edge: all of it shows on a
            // card that lies almost wholly under the next one.
            const double cy = top + cap / 2;
            const double rankW = std::min(TextInkWidth(cr, deck.rankFont, text, cap), 0.3 * w);
            const double left = 0.06 * w;
            DrawIndexText(cr, deck.rankFont, text, left + rankW / 2, cy, cap, 0.3 * w);
            DrawSuit(cr, suit, left + rankW + 0.04 * w + suitH / 2, cy, suitH);
            return;
        }
        case IndexLook::Plate: {
            // The rank in the paper's colour on a plate of the suit's ink.
            const double cx = kIndexX * w + 0.01 * w, plateW = kIndexMaxWidth * w + 0.05 * w, pad = 0.02 * h;
            RoundedRect(cr, cx - plateW / 2, top - pad * 0.6, plateW, cap + 2 * pad, 0.035 * w);
            cairo_fill(cr);
            SetColor(cr, deck.paperTop);
            DrawIndexText(cr, deck.rankFont, text, cx, top - pad * 0.6 + pad + cap / 2, cap,
                          kIndexMaxWidth * w);
            SetColor(cr, ink);
            DrawSuit(cr, suit, cx, top + cap + 1.4 * pad + 0.02 * h + suitH / 2, suitH);
            return;
        }
        case IndexLook::Under:
            break;
    }
    // Inside an inner border the index keeps clear of it.
    const double cx = (deck.innerBorder ? kIndexX + 0.025 : kIndexX) * w;
    const double top2 = deck.innerBorder ? top + 0.012 * h : top;
    DrawIndexText(cr, deck.rankFont, text, cx, top2 + cap / 2, cap,
                  (deck.innerBorder ? kIndexMaxWidth - 0.02 : kIndexMaxWidth) * w);
    DrawSuit(cr, suit, cx, top2 + cap + 0.028 * h + suitH / 2, suitH);
}

// Pip rows of the number cards as shares of the span between the top and
// bottom rows; columns: -1 left, 0 middle, 1 right.
struct Pip {
    int column;
    double row;
};

std::vector<Pip> PipLayout(int count) {
    const double third = 1.0 / 3, sixth = 1.0 / 6;
    switch (count) {
        case 2:
            return {{0, 0}, {0, 1}};
        case 3:
            return {{0, 0}, {0, 0.5}, {0, 1}};
        case 4:
            return {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
        case 5:
            return {{-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}};
        case 6:
            return {{-1, 0}, {1, 0}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
        case 7:
            return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
        case 8:
            return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {0, 0.75}, {-1, 1}, {1, 1}};
        case 9:
            return {{-1, 0},         {1, 0},         {-1, third}, {1, third}, {0, 0.5},
                    {-1, 2 * third}, {1, 2 * third}, {-1, 1},     {1, 1}};
        case 10:
            return {{-1, 0},         {1, 0},         {0, sixth},     {-1, third}, {1, third},
                    {-1, 2 * third}, {1, 2 * third}, {0, 5 * sixth}, {-1, 1},     {1, 1}};
    }
    return {};
}

void DrawPips(cairo_t* cr, const DeckStyle& deck, Suit suit, int count, double w, double h) {
    SetColor(cr, SuitInk(deck, suit));
    const double size = deck.pipSize * w;
    const double top = deck.pipTop * h, bottom = (1 - deck.pipTop) * h;
    for (const Pip& p : PipLayout(count)) {
        const double x = w / 2 + p.column * (0.5 - deck.pipColumn) * w;
        const double y = top + p.row * (bottom - top);
        // Pips of the lower half stand upside down, as on printed cards.
        DrawSuit(cr, suit, x, y, size, p.row > 0.5);
    }
}

void DrawAce(cairo_t* cr, const DeckStyle& deck, Suit suit, double w, double h) {
    const RGB ink = SuitInk(deck, suit);
    const double cx = w / 2, cy = h / 2;
    const double size = (suit == Suit::Spades ? 0.5 : 0.4) * w;
    if (suit == Suit::Spades) {
        // The ace of spades carries the pack's ornament: a ring of dots and a
        // gold line around its large pip.
        SetColor(cr, deck.gold);
        cairo_set_line_width(cr, 2.5);
        cairo_arc(cr, cx, cy, 0.37 * w, 0, 2 * M_PI);
        cairo_stroke(cr);
        SetColor(cr, ink);
        for (int i = 0; i < 24; ++i) {
            const double a = i * M_PI / 12;
            cairo_arc(cr, cx + std::cos(a) * 0.405 * w, cy + std::sin(a) * 0.405 * w, 0.012 * w, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        SetColor(cr, ink);
        cairo_set_line_width(cr, 1.2);
        cairo_arc(cr, cx, cy, 0.345 * w, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    SetColor(cr, ink);
    DrawSuit(cr, suit, cx, cy, size);
    if (suit == Suit::Spades) {
        // A light inner outline gives the large pip some depth.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size * 0.78, size * 0.78);
        cairo_translate(cr, 0, -0.04);
        cairo_new_path(cr);
        SuitPath(cr, suit);
        cairo_restore(cr);
        SetColor(cr, deck.gold, 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

}  // namespace

Box CourtPanelBox(const DeckStyle& deck, double w, double h) {
    // Clear of the corner indexes: below a rank set beside its suit, beside
    // one set over it.
    const bool beside = deck.index == IndexLook::Beside;
    const double px = beside ? 0.14 * w : deck.index == IndexLook::Plate ? 0.255 * w : 0.225 * w;
    const double py = beside ? 0.245 * h : 0.085 * h;
    return {px, py, w - 2 * px, h - 2 * py};
}

void DrawFace(Canvas& canvas, const DeckStyle& deck, Suit suit, int rankIndex) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    DrawOutline(cr, deck, w, h);

    // Clip to the card so nothing leaks past the rounded corners.
    RoundedRect(cr, 2, 2, w - 4, h - 4, CardRadius(w) - 1);
    cairo_clip(cr);

    if (rankIndex == 0) {
        DrawAce(cr, deck, suit, w, h);
    } else if (rankIndex <= 3) {
        const Box b = CourtPanelBox(deck, w, h);
        DrawCourtPanel(cr, deck, suit, rankIndex, b.x, b.y, b.w, b.h);
    } else {
        // Ranks T..2 stand at positions 4..12 of the rank order.
        DrawPips(cr, deck, suit, 14 - rankIndex, w, h);
    }

    DrawCornerIndex(cr, deck, suit, rankIndex, w, h);
    cairo_save(cr);
    cairo_translate(cr, w, h);
    cairo_rotate(cr, M_PI);
    DrawCornerIndex(cr, deck, suit, rankIndex, w, h);
    cairo_restore(cr);
    cairo_reset_clip(cr);
}

}  // namespace artgen
