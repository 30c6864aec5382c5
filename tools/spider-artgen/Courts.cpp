// The court cards: a framed panel holding a double-headed bust of our own
// design. The king wears a pointed crown and a beard and holds a sceptre, the
// queen a rounded diadem and long hair and holds a rose, the jack a feathered
// cap and holds a halberd. The robe is in the suit's ink with trims in the
// deck's second colour and gold.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace artgen {

namespace {

double Distance(RGB a, RGB b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Palette {
    RGB ink, second, gold, skin, hair, line, panel;
};

Palette PaletteFor(const DeckStyle& deck, Suit suit, int rankIndex) {
    Palette p;
    p.ink = SuitInk(deck, suit);
    const bool red = suit == Suit::Hearts || suit == Suit::Diamonds;
    p.second = red ? deck.secondRed : deck.secondBlack;
    // A second colour too close to the robe would melt into it.
    if (Distance(p.second, p.ink) < 0.6) p.second = red ? deck.secondBlack : deck.secondRed;
    if (Distance(p.second, p.ink) < 0.6) p.second = Darker(deck.gold, 0.35);
    p.gold = deck.gold;
    p.skin = deck.skin;
    p.hair = rankIndex == 2 ? deck.hairLight : deck.hairDark;
    p.line = Darker(p.ink, 0.55);
    p.panel = Mix(deck.paperTop, deck.gold, 0.14);
    return p;
}

void Fill(cairo_t* cr, RGB c) {
    SetColor(cr, c);
    cairo_fill_preserve(cr);
}

void Outline(cairo_t* cr, const Palette& p, double width) {
    SetColor(cr, p.line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The figure in a half panel w wide and h high; (0,0) is the panel's corner,
// y = h the middle line of the card. All sizes follow w.
void DrawHalfFigure(cairo_t* cr, const DeckStyle& deck, Suit suit, int rankIndex, double w, double h) {
    const Palette p = PaletteFor(deck, suit, rankIndex);
    const double lw = std::max(1.2, w * 0.012);
    const double cx = w * 0.5;
    const double headY = h * 0.43, headRx = w * 0.15, headRy = h * 0.17;
    const bool king = rankIndex == 1, queen = rankIndex == 2, jack = rankIndex == 3;

    // --- the held object, behind the robe
    if (king) {
        // Sceptre on the figure's right (the viewer's left).
        const double x = w * 0.2;
        cairo_move_to(cr, x, h * 0.3);
        cairo_line_to(cr, x, h);
        SetColor(cr, Darker(p.gold, 0.3));
        cairo_set_line_width(cr, w * 0.035);
        cairo_stroke(cr);
        cairo_move_to(cr, x, h * 0.3);
        cairo_line_to(cr, x, h);
        SetColor(cr, p.gold);
        cairo_set_line_width(cr, w * 0.018);
        cairo_stroke(cr);
        Ellipse(cr, x, h * 0.27, w * 0.05, w * 0.05);
        Fill(cr, p.gold);
        Outline(cr, p, lw);
        DrawSuit(cr, suit, x, h * 0.27, w * 0.045);
        SetColor(cr, p.ink);
        DrawSuit(cr, suit, x, h * 0.27, w * 0.045);
    } else if (jack) {
        // Halberd: a shaft with an axe blade and a spike.
        const double x = w * 0.8;
        cairo_move_to(cr, x, h * 0.12);
        cairo_line_to(cr, x, h);
        SetColor(cr, Darker(p.hair, 0.1));
        cairo_set_line_width(cr, w * 0.03);
        cairo_stroke(cr);
        cairo_move_to(cr, x, h * 0.06);
        cairo_line_to(cr, x + w * 0.03, h * 0.16);
        cairo_line_to(cr, x - w * 0.03, h * 0.16);
        cairo_close_path(cr);
        Fill(cr, Lighter(p.second, 0.55));
        Outline(cr, p, lw);
        cairo_move_to(cr, x, h * 0.17);
        cairo_curve_to(cr, x + w * 0.14, h * 0.13, x + w * 0.15, h * 0.3, x + w * 0.14, h * 0.34);
        cairo_curve_to(cr, x + w * 0.08, h * 0.29, x + w * 0.04, h * 0.28, x, h * 0.3);
        cairo_close_path(cr);
        Fill(cr, Lighter(p.second, 0.7));
        Outline(cr, p, lw);
    } else if (queen) {
        // A rose on a long stem with two leaves.
        const double x = w * 0.78;
        cairo_move_to(cr, x, h * 0.35);
        cairo_curve_to(cr, x - w * 0.04, h * 0.55, x + w * 0.03, h * 0.75, x - w * 0.02, h);
        SetColor(cr, Hex("#2f6b35"));
        cairo_set_line_width(cr, w * 0.02);
        cairo_stroke(cr);
        for (int side = -1; side <= 1; side += 2) {
            const double ly = h * (side < 0 ? 0.52 : 0.6);
            cairo_move_to(cr, x - w * 0.01, ly);
            cairo_curve_to(cr, x + side * w * 0.05, ly - h * 0.06, x + side * w * 0.1, ly - h * 0.02,
                           x + side * w * 0.11, ly + h * 0.01);
            cairo_curve_to(cr, x + side * w * 0.07, ly + h * 0.03, x + side * w * 0.03, ly + h * 0.03,
                           x - w * 0.01, ly);
            cairo_close_path(cr);
            Fill(cr, Hex("#3f8a46"));
            Outline(cr, p, lw * 0.8);
        }
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5 - M_PI / 2;
            Ellipse(cr, x + std::cos(a) * w * 0.04, h * 0.3 + std::sin(a) * w * 0.04, w * 0.045, w * 0.045);
            Fill(cr, Mix(p.second, Hex("#d23a5a"), 0.6));
            Outline(cr, p, lw * 0.8);
        }
        Ellipse(cr, x, h * 0.3, w * 0.035, w * 0.035);
        Fill(cr, Lighter(Hex("#d23a5a"), 0.25));
        Outline(cr, p, lw * 0.8);
    }

    // --- shoulders and robe
    const double shoulderY = h * 0.7;
    cairo_move_to(cr, w * 0.04, h);
    cairo_curve_to(cr, w * 0.05, h * 0.8, w * 0.14, shoulderY, w * 0.34, shoulderY - h * 0.02);
    cairo_line_to(cr, w * 0.66, shoulderY - h * 0.02);
    cairo_curve_to(cr, w * 0.86, shoulderY, w * 0.95, h * 0.8, w * 0.96, h);
    cairo_close_path(cr);
    Fill(cr, p.ink);
    Outline(cr, p, lw);

    // Sleeve panels in the second colour with gold edging.
    for (int side = -1; side <= 1; side += 2) {
        const double x0 = cx + side * w * 0.46, x1 = cx + side * w * 0.27;
        cairo_move_to(cr, x0, h);
        cairo_curve_to(cr, x0 - side * w * 0.0, h * 0.86, cx + side * w * 0.37, shoulderY + h * 0.03, x1,
                       shoulderY + h * 0.02);
        cairo_line_to(cr, x1 + side * w * 0.02, h);
        cairo_close_path(cr);
        Fill(cr, p.second);
        Outline(cr, p, lw * 0.8);
    }

    // The front band of the robe with its row of gold studs and the suit sign.
    cairo_rectangle(cr, cx - w * 0.1, shoulderY, w * 0.2, h - shoulderY);
    Fill(cr, p.gold);
    Outline(cr, p, lw * 0.8);
    for (int i = 0; i < 3; ++i) {
        Ellipse(cr, cx, shoulderY + h * (0.06 + 0.08 * i), w * 0.018, w * 0.018);
        Fill(cr, p.second);
        Outline(cr, p, lw * 0.6);
    }
    SetColor(cr, p.ink);
    DrawSuit(cr, suit, cx - w * 0.28, h * 0.86, w * 0.09);

    // Collar: ermine for the king, a lace ruff for the queen, a plain band for the jack.
    if (king) {
        cairo_move_to(cr, cx - w * 0.28, shoulderY - h * 0.01);
        cairo_curve_to(cr, cx - w * 0.1, shoulderY + h * 0.08, cx + w * 0.1, shoulderY + h * 0.08,
                       cx + w * 0.28, shoulderY - h * 0.01);
        cairo_curve_to(cr, cx + w * 0.1, shoulderY - h * 0.06, cx - w * 0.1, shoulderY - h * 0.06,
                       cx - w * 0.28, shoulderY - h * 0.01);
        Fill(cr, Hex("#fbfaf5"));
        Outline(cr, p, lw);
        SetColor(cr, Hex("#1c1c1e"));
        for (int i = -2; i <= 2; ++i) {
            Ellipse(cr, cx + i * w * 0.09, shoulderY + h * 0.005, w * 0.01, h * 0.012);
            cairo_fill(cr);
        }
    } else if (queen) {
        for (int i = -3; i <= 3; ++i) {
            Ellipse(cr, cx + i * w * 0.06, shoulderY - h * 0.005 + std::abs(i) * h * 0.006, w * 0.045,
                    h * 0.035);
            Fill(cr, Hex("#fbfaf5"));
            Outline(cr, p, lw * 0.7);
        }
    } else {
        cairo_rectangle(cr, cx - w * 0.22, shoulderY - h * 0.03, w * 0.44, h * 0.05);
        Fill(cr, p.second);
        Outline(cr, p, lw * 0.8);
    }

    // --- hair behind the head
    if (queen) {
        cairo_move_to(cr, cx - headRx * 1.05, headY - headRy * 0.3);
        cairo_curve_to(cr, cx - headRx * 1.6, headY + headRy * 0.8, cx - headRx * 1.7, headY + headRy * 1.4,
                       cx - headRx * 1.9, shoulderY + h * 0.04);
        cairo_line_to(cr, cx + headRx * 1.9, shoulderY + h * 0.04);
        cairo_curve_to(cr, cx + headRx * 1.7, headY + headRy * 1.4, cx + headRx * 1.6, headY + headRy * 0.8,
                       cx + headRx * 1.05, headY - headRy * 0.3);
        cairo_close_path(cr);
        Fill(cr, p.hair);
        Outline(cr, p, lw);
    }

    // --- neck and head
    cairo_rectangle(cr, cx - headRx * 0.45, headY + headRy * 0.6, headRx * 0.9,
                    shoulderY - headY - headRy * 0.6);
    Fill(cr, p.skin);
    Outline(cr, p, lw * 0.8);
    Ellipse(cr, cx, headY, headRx, headRy);
    Fill(cr, p.skin);
    Outline(cr, p, lw);

    // Hair framing the face.
    if (!queen) {
        cairo_move_to(cr, cx - headRx * 1.02, headY + headRy * 0.2);
        cairo_curve_to(cr, cx - headRx * 1.15, headY - headRy * 0.6, cx - headRx * 0.6, headY - headRy * 1.05,
                       cx, headY - headRy * 1.02);
        cairo_curve_to(cr, cx + headRx * 0.6, headY - headRy * 1.05, cx + headRx * 1.15, headY - headRy * 0.6,
                       cx + headRx * 1.02, headY + headRy * 0.2);
        cairo_curve_to(cr, cx + headRx * 0.85, headY - headRy * 0.3, cx + headRx * 0.5, headY - headRy * 0.55,
                       cx, headY - headRy * 0.6);
        cairo_curve_to(cr, cx - headRx * 0.5, headY - headRy * 0.55, cx - headRx * 0.85, headY - headRy * 0.3,
                       cx - headRx * 1.02, headY + headRy * 0.2);
        cairo_close_path(cr);
        Fill(cr, p.hair);
        Outline(cr, p, lw * 0.8);
    } else {
        cairo_move_to(cr, cx - headRx * 1.0, headY + headRy * 0.1);
        cairo_curve_to(cr, cx - headRx * 0.9, headY - headRy * 0.9, cx + headRx * 0.9, headY - headRy * 0.9,
                       cx + headRx * 1.0, headY + headRy * 0.1);
        cairo_curve_to(cr, cx + headRx * 0.6, headY - headRy * 0.45, cx - headRx * 0.6, headY - headRy * 0.45,
                       cx - headRx * 1.0, headY + headRy * 0.1);
        cairo_close_path(cr);
        Fill(cr, p.hair);
        Outline(cr, p, lw * 0.8);
    }

    // The king's beard and moustache; the jack's small moustache.
    if (king) {
        cairo_move_to(cr, cx - headRx * 0.95, headY + headRy * 0.1);
        cairo_curve_to(cr, cx - headRx * 0.9, headY + headRy * 1.2, cx - headRx * 0.3, headY + headRy * 1.6,
                       cx, headY + headRy * 1.75);
        cairo_curve_to(cr, cx + headRx * 0.3, headY + headRy * 1.6, cx + headRx * 0.9, headY + headRy * 1.2,
                       cx + headRx * 0.95, headY + headRy * 0.1);
        cairo_curve_to(cr, cx + headRx * 0.6, headY + headRy * 0.75, cx - headRx * 0.6, headY + headRy * 0.75,
                       cx - headRx * 0.95, headY + headRy * 0.1);
        cairo_close_path(cr);
        Fill(cr, p.hair);
        Outline(cr, p, lw * 0.8);
    }
    if (king || jack) {
        const double my = headY + headRy * 0.42;
        cairo_move_to(cr, cx, my - headRy * 0.04);
        cairo_curve_to(cr, cx - headRx * 0.25, my - headRy * 0.15, cx - headRx * 0.5, my, cx - headRx * 0.6,
                       my + headRy * 0.15);
        cairo_curve_to(cr, cx - headRx * 0.35, my + headRy * 0.08, cx - headRx * 0.15, my + headRy * 0.08, cx,
                       my + headRy * 0.04);
        cairo_curve_to(cr, cx + headRx * 0.15, my + headRy * 0.08, cx + headRx * 0.35, my + headRy * 0.08,
                       cx + headRx * 0.6, my + headRy * 0.15);
        cairo_curve_to(cr, cx + headRx * 0.5, my, cx + headRx * 0.25, my - headRy * 0.15, cx,
                       my - headRy * 0.04);
        cairo_close_path(cr);
        Fill(cr, Darker(p.hair, 0.15));
        Outline(cr, p, lw * 0.6);
    }

    // Eyes, brows, nose and mouth.
    const double eyeY = headY - headRy * 0.05;
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * headRx * 0.4;
        Ellipse(cr, ex, eyeY, headRx * 0.16, headRy * 0.09);
        Fill(cr, Hex("#ffffff"));
        Outline(cr, p, lw * 0.5);
        Ellipse(cr, ex, eyeY, headRx * 0.08, headRy * 0.08);
        SetColor(cr, Hex("#2b2b33"));
        cairo_fill(cr);
        cairo_move_to(cr, ex - side * headRx * 0.2, eyeY - headRy * 0.2);
        cairo_curve_to(cr, ex - side * headRx * 0.05, eyeY - headRy * 0.3, ex + side * headRx * 0.15,
                       eyeY - headRy * 0.3, ex + side * headRx * 0.25, eyeY - headRy * 0.2);
        SetColor(cr, Darker(p.hair, 0.2));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        if (queen || jack) {
            Ellipse(cr, cx + side * headRx * 0.55, headY + headRy * 0.3, headRx * 0.16, headRy * 0.09);
            SetColor(cr, Hex("#e88a8a"), 0.45);
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, cx, eyeY + headRy * 0.05);
    cairo_curve_to(cr, cx - headRx * 0.1, eyeY + headRy * 0.3, cx - headRx * 0.12, eyeY + headRy * 0.4, cx,
                   eyeY + headRy * 0.42);
    SetColor(cr, Darker(p.skin, 0.35));
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
    if (!king) {
        const double my = headY + headRy * (jack ? 0.62 : 0.55);
        cairo_move_to(cr, cx - headRx * 0.22, my);
        cairo_curve_to(cr, cx - headRx * 0.1, my + headRy * 0.12, cx + headRx * 0.1, my + headRy * 0.12,
                       cx + headRx * 0.22, my);
        SetColor(cr, Hex("#b83a3a"));
        cairo_set_line_width(cr, lw * 1.1);
        cairo_stroke(cr);
    }

    // --- headgear
    const double browY = headY - headRy * 0.62;
    if (king) {
        // A band with five points, each tipped with a pearl; jewels on the band.
        const double bw = headRx * 1.25, bandH = headRy * 0.3, topY = browY - headRy * 0.95;
        cairo_move_to(cr, cx - bw, browY);
        cairo_line_to(cr, cx - bw * 1.05, topY);
        for (int i = 0; i < 4; ++i) {
            const double x0 = cx - bw + i * bw / 2;
            cairo_line_to(cr, x0 + bw / 4, browY - bandH - headRy * 0.15);
            cairo_line_to(cr, x0 + bw / 2 + (i == 3 ? bw * 0.05 : 0), topY + (i % 2 == 0 ? headRy * 0.2 : 0));
        }
        cairo_line_to(cr, cx + bw, browY);
        cairo_close_path(cr);
        Fill(cr, p.gold);
        Outline(cr, p, lw);
        for (int i = 0; i <= 4; ++i) {
            const double x = cx - bw * 1.02 + i * bw / 2 * 1.02;
            Ellipse(cr, x, topY + (i % 2 == 1 ? headRy * 0.2 : 0) - w * 0.012, w * 0.016, w * 0.016);
            Fill(cr, Hex("#fbfaf5"));
            Outline(cr, p, lw * 0.6);
        }
        cairo_rectangle(cr, cx - bw, browY - bandH, bw * 2, bandH);
        Fill(cr, Darker(p.gold, 0.12));
        Outline(cr, p, lw * 0.8);
        for (int i = -1; i <= 1; ++i) {
            Ellipse(cr, cx + i * bw * 0.6, browY - bandH / 2, w * 0.02, bandH * 0.32);
            Fill(cr, i == 0 ? p.second : p.ink);
            Outline(cr, p, lw * 0.5);
        }
    } else if (queen) {
        // A low diadem of three rounded arches and a jewel.
        const double bw = headRx * 1.05, topY = browY - headRy * 0.55;
        cairo_move_to(cr, cx - bw, browY);
        cairo_curve_to(cr, cx - bw, topY + headRy * 0.1, cx - bw * 0.4, topY + headRy * 0.1, cx - bw * 0.33,
                       browY - headRy * 0.25);
        cairo_curve_to(cr, cx - bw * 0.3, topY - headRy * 0.15, cx + bw * 0.3, topY - headRy * 0.15,
                       cx + bw * 0.33, browY - headRy * 0.25);
        cairo_curve_to(cr, cx + bw * 0.4, topY + headRy * 0.1, cx + bw, topY + headRy * 0.1, cx + bw, browY);
        cairo_close_path(cr);
        Fill(cr, p.gold);
        Outline(cr, p, lw);
        Ellipse(cr, cx, browY - headRy * 0.3, w * 0.028, w * 0.034);
        Fill(cr, p.second);
        Outline(cr, p, lw * 0.6);
        for (int side = -1; side <= 1; side += 2) {
            Ellipse(cr, cx + side * bw * 0.66, browY - headRy * 0.18, w * 0.014, w * 0.014);
            Fill(cr, p.ink);
            Outline(cr, p, lw * 0.5);
        }
    } else {
        // A soft cap tilted over the brow with a long feather.
        cairo_move_to(cr, cx + headRx * 0.6, browY - headRy * 0.5);
        cairo_curve_to(cr, cx + headRx * 1.6, browY - headRy * 1.4, cx + headRx * 2.2, browY - headRy * 0.9,
                       cx + headRx * 2.0, browY - headRy * 0.3);
        cairo_curve_to(cr, cx + headRx * 1.8, browY - headRy * 0.75, cx + headRx * 1.3, browY - headRy * 0.8,
                       cx + headRx * 0.6, browY - headRy * 0.5);
        Fill(cr, Lighter(p.second, 0.5));
        Outline(cr, p, lw * 0.7);
        cairo_move_to(cr, cx - headRx * 1.2, browY + headRy * 0.05);
        cairo_curve_to(cr, cx - headRx * 1.3, browY - headRy * 0.9, cx + headRx * 0.9, browY - headRy * 1.1,
                       cx + headRx * 1.25, browY - headRy * 0.05);
        cairo_close_path(cr);
        Fill(cr, p.ink);
        Outline(cr, p, lw);
        cairo_rectangle(cr, cx - headRx * 1.2, browY - headRy * 0.12, headRx * 2.45, headRy * 0.2);
        Fill(cr, p.gold);
        Outline(cr, p, lw * 0.8);
    }
}

}  // namespace

void DrawCourtPanel(cairo_t* cr, const DeckStyle& deck, Suit suit, int rankIndex, double x, double y,
                    double w, double h) {
    const Palette p = PaletteFor(deck, suit, rankIndex);
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, w * 0.05);
    SetColor(cr, p.panel);
    cairo_fill_preserve(cr);
    cairo_clip_preserve(cr);

    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        if (half == 1) {
            cairo_translate(cr, x + w, y + h);
            cairo_rotate(cr, M_PI);
        } else {
            cairo_translate(cr, x, y);
        }
        cairo_rectangle(cr, 0, 0, w, h / 2);
        cairo_clip(cr);
        // A short panel keeps the figure's proportions: it is drawn narrower
        // and centred rather than squashed.
        const double fw = std::min(w, h / 2 * 1.25);
        cairo_translate(cr, (w - fw) / 2, 0);
        DrawHalfFigure(cr, deck, suit, rankIndex, fw, h / 2);
        cairo_restore(cr);
    }

    // The dividing line across the middle and the frame.
    cairo_move_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h / 2);
    SetColor(cr, p.gold);
    cairo_set_line_width(cr, std::max(1.5, w * 0.018));
    cairo_stroke(cr);
    cairo_reset_clip(cr);
    cairo_restore(cr);
    cairo_save(cr);
    RoundedRect(cr, x, y, w, h, w * 0.05);
    SetColor(cr, p.ink);
    cairo_set_line_width(cr, std::max(1.5, w * 0.016));
    cairo_stroke(cr);
    RoundedRect(cr, x + w * 0.03, y + w * 0.03, w * 0.94, h - w * 0.06, w * 0.035);
    SetColor(cr, p.gold, 0.8);
    cairo_set_line_width(cr, std::max(1.0, w * 0.008));
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace artgen
