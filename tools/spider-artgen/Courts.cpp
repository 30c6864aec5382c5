// The court cards: a framed panel holding a double-headed bust of our own
// design, in the way of its deck (DeckStyle::courts, frame, costume):
//
//   Classic   the king in a pointed crown with a sceptre, the queen in a
//             diadem with a rose, the jack in a feathered cap with a halberd;
//   Engraved  fine lines over muted colours: an arched crown and a sword, a
//             veiled crown and a fan, a plumed beret and an axe;
//   Folk      painted dress on black lacquer: a fur-rimmed cap and an orb, a
//             kokoshnik and a sprig, a fur hat and an axe;
//   Flat      shapes without outlines on a block of colour.
//
// Every king has his beard in both halves: the lower half is the upper one
// turned about the middle of the card.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace artgen {

namespace {

double Distance(RGB a, RGB b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Palette {
    RGB ink, robe, second, gold, skin, hair, beard, line, panel;
    double weight = 1;  // outline weight (0: none)
};

RGB PanelColour(const DeckStyle& deck, Suit suit) {
    if (deck.suitTint > 0) return Lighter(SuitInk(deck, suit), deck.suitTint);
    return IsRed(suit) ? deck.panelRed : deck.panelBlack;
}

Palette PaletteFor(const DeckStyle& deck, Suit suit, int rankIndex) {
    Palette p;
    p.ink = SuitInk(deck, suit);
    const bool red = IsRed(suit);
    p.robe = deck.ownRobes ? (red ? deck.robeRed : deck.robeBlack) : p.ink;
    p.second = red ? deck.secondRed : deck.secondBlack;
    // A second colour too close to the robe would melt into it.
    if (Distance(p.second, p.robe) < 0.6) p.second = red ? deck.secondBlack : deck.secondRed;
    if (Distance(p.second, p.robe) < 0.6) p.second = Darker(deck.gold, 0.35);
    p.gold = deck.gold;
    p.skin = deck.skin;
    p.hair = rankIndex == 2 ? deck.hairLight : deck.hairDark;
    p.beard = deck.beard;
    p.line = Darker(p.robe, 0.6);
    p.panel = PanelColour(deck, suit);
    p.weight = deck.line;
    return p;
}

void Fill(cairo_t* cr, RGB c) {
    SetColor(cr, c);
    cairo_fill_preserve(cr);
}

// Strokes the current path in the figure's line colour, or only clears it
// when the deck draws no outlines.
void Outline(cairo_t* cr, const Palette& p, double width) {
    if (p.weight <= 0) {
        cairo_new_path(cr);
        return;
    }
    SetColor(cr, p.line);
    cairo_set_line_width(cr, width * p.weight);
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

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, RGB c, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A five-petalled flower: petals in one colour round a heart of another.
void Flower(cairo_t* cr, double cx, double cy, double r, RGB petals, RGB heart) {
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        Ellipse(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
    }
    SetColor(cr, petals);
    cairo_fill(cr);
    Ellipse(cr, cx, cy, r * 0.32, r * 0.32);
    SetColor(cr, heart);
    cairo_fill(cr);
}

// ------------------------------------------------------------------ the half figure
//
// The figure in a half panel w wide and h high; (0,0) is the panel's corner,
// y = h the middle line of the card. All sizes follow w.

struct Body {
    double w, h, cx, lw;
    double headY, headRx, headRy, shoulderY, browY;
};

void RobePath(cairo_t* cr, const Body& b) {
    const double w = b.w, h = b.h;
    cairo_move_to(cr, w * 0.04, h);
    cairo_curve_to(cr, w * 0.05, h * 0.8, w * 0.14, b.shoulderY, w * 0.34, b.shoulderY - h * 0.02);
    cairo_line_to(cr, w * 0.66, b.shoulderY - h * 0.02);
    cairo_curve_to(cr, w * 0.86, b.shoulderY, w * 0.95, h * 0.8, w * 0.96, h);
    cairo_close_path(cr);
}

// The costume's pattern over the robe (the robe is the clip).
void DrawCostume(cairo_t* cr, const DeckStyle& deck, const Palette& p, Suit suit, const Body& b) {
    const double w = b.w, h = b.h, cx = b.cx, sy = b.shoulderY;
    switch (deck.costume) {
        case Costume::Studs:
            // Sleeve panels in the second colour, a gold front band with studs.
            for (int side = -1; side <= 1; side += 2) {
                const double x0 = cx + side * w * 0.46, x1 = cx + side * w * 0.27;
                cairo_move_to(cr, x0, h);
                cairo_curve_to(cr, x0, h * 0.86, cx + side * w * 0.37, sy + h * 0.03, x1, sy + h * 0.02);
                cairo_line_to(cr, x1 + side * w * 0.02, h);
                cairo_close_path(cr);
                Fill(cr, p.second);
                Outline(cr, p, b.lw * 0.8);
            }
            cairo_rectangle(cr, cx - w * 0.1, sy, w * 0.2, h - sy);
            Fill(cr, p.gold);
            Outline(cr, p, b.lw * 0.8);
            for (int i = 0; i < 3; ++i) {
                Ellipse(cr, cx, sy + h * (0.06 + 0.08 * i), w * 0.018, w * 0.018);
                Fill(cr, p.second);
                Outline(cr, p, b.lw * 0.6);
            }
            break;
        case Costume::Hatching: {
            // Engraved: fine slanting lines across the robe, a pale front
            // panel with lines of its own, and an edge of gold.
            const RGB lines = Darker(p.robe, 0.5);
            for (double x = -h; x < w + h; x += w * 0.045)
                Line(cr, x, sy - h * 0.05, x + (h - sy) * 0.6, h, lines, std::max(0.7, w * 0.007));
            cairo_rectangle(cr, cx - w * 0.12, sy, w * 0.24, h - sy);
            Fill(cr, p.second);
            Outline(cr, p, b.lw * 0.8);
            for (double y = sy + h * 0.03; y < h; y += h * 0.035)
                Line(cr, cx - w * 0.12, y, cx + w * 0.12, y, Darker(p.second, 0.35),
                     std::max(0.6, w * 0.005));
            Line(cr, cx - w * 0.12, sy, cx - w * 0.12, h, p.gold, w * 0.014);
            Line(cr, cx + w * 0.12, sy, cx + w * 0.12, h, p.gold, w * 0.014);
            break;
        }
        case Costume::Checks: {
            // Harlequin: diamonds in the robe's colour and the second one.
            // The diamonds tile the robe; every other one of a row is filled.
            const double d = w * 0.1;
            int row = 0;
            for (double y = sy - d; y < h + d; y += d, ++row)
                for (double x = (row % 2) * d - d; x < w + d; x += 4 * d) {
                    cairo_move_to(cr, x, y - d);
                    cairo_line_to(cr, x + d, y);
                    cairo_line_to(cr, x, y + d);
                    cairo_line_to(cr, x - d, y);
                    cairo_close_path(cr);
                }
            SetColor(cr, p.second);
            cairo_fill(cr);
            cairo_rectangle(cr, cx - w * 0.05, sy, w * 0.1, h - sy);
            Fill(cr, p.gold);
            Outline(cr, p, b.lw * 0.8);
            break;
        }
        case Costume::Stripes:
            // Broad upright stripes, a gold belt of studs.
            for (double x = cx - w * 0.045 - 4 * w * 0.18; x < w; x += w * 0.18) {
                cairo_rectangle(cr, x, sy - h * 0.05, w * 0.09, h);
                SetColor(cr, p.second);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, h * 0.88, w, h * 0.07);
            Fill(cr, p.gold);
            Outline(cr, p, b.lw * 0.8);
            break;
        case Costume::Chevrons:
            // Flat bands stepping down the chest.
            for (int i = 0; i < 3; ++i) {
                const double y = sy + h * (0.07 + 0.085 * i);
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, cx, y + h * 0.07);
                cairo_line_to(cr, w, y);
                cairo_line_to(cr, w, y + h * 0.04);
                cairo_line_to(cr, cx, y + h * 0.11);
                cairo_line_to(cr, 0, y + h * 0.04);
                cairo_close_path(cr);
                SetColor(cr, i == 1 ? p.second : p.gold);
                cairo_fill(cr);
            }
            break;
        case Costume::Flowers: {
            // Painted flowers in rows, a gold front band with a vine.
            int row = 0;
            for (double y = sy + h * 0.06; y < h + h * 0.05; y += h * 0.1, ++row)
                for (double x = (row % 2) * w * 0.09 + w * 0.04; x < w; x += w * 0.18)
                    Flower(cr, x, y, w * 0.035, p.gold, IsRed(suit) ? Hex("#1f6a3c") : Hex("#c3202c"));
            cairo_rectangle(cr, cx - w * 0.08, sy, w * 0.16, h - sy);
            Fill(cr, p.gold);
            Outline(cr, p, b.lw * 0.6);
            for (double y = sy + h * 0.05; y < h; y += h * 0.08)
                Flower(cr, cx, y, w * 0.03, p.robe, Lighter(p.gold, 0.5));
            break;
        }
    }
}

// What the figure holds, behind the robe.
void DrawHeld(cairo_t* cr, const DeckStyle& deck, const Palette& p, Suit suit, int rankIndex, const Body& b) {
    const double w = b.w, h = b.h;
    const bool king = rankIndex == 1, queen = rankIndex == 2;
    switch (deck.courts) {
        case CourtSet::Classic:
        case CourtSet::Flat:
            if (king) {
                // A sceptre on the figure's right (the viewer's left).
                const double x = w * 0.2;
                Line(cr, x, h * 0.3, x, h, Darker(p.gold, 0.3), w * 0.035);
                Line(cr, x, h * 0.3, x, h, p.gold, w * 0.018);
                Ellipse(cr, x, h * 0.27, w * 0.05, w * 0.05);
                Fill(cr, p.gold);
                Outline(cr, p, b.lw);
                SetColor(cr, p.ink);
                DrawSuit(cr, suit, x, h * 0.27, w * 0.045);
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
                    Outline(cr, p, b.lw * 0.8);
                }
                const RGB rose = Distance(p.panel, Hex("#d23a5a")) < 0.5 ? Hex("#fbfaf5") : Hex("#d23a5a");
                for (int i = 0; i < 5; ++i) {
                    const double a = i * 2 * M_PI / 5 - M_PI / 2;
                    Ellipse(cr, x + std::cos(a) * w * 0.04, h * 0.3 + std::sin(a) * w * 0.04, w * 0.045,
                            w * 0.045);
                    Fill(cr, rose);
                    Outline(cr, p, b.lw * 0.8);
                }
                Ellipse(cr, x, h * 0.3, w * 0.035, w * 0.035);
                Fill(cr, Lighter(rose, 0.3));
                Outline(cr, p, b.lw * 0.8);
            } else {
                // A halberd: a shaft with an axe blade and a spike.
                const double x = w * 0.8;
                Line(cr, x, h * 0.12, x, h, Darker(Hex("#8a5a2b"), 0.1), w * 0.03);
                cairo_move_to(cr, x, h * 0.06);
                cairo_line_to(cr, x + w * 0.03, h * 0.16);
                cairo_line_to(cr, x - w * 0.03, h * 0.16);
                cairo_close_path(cr);
                Fill(cr, Hex("#d8dde3"));
                Outline(cr, p, b.lw);
                cairo_move_to(cr, x, h * 0.17);
                cairo_curve_to(cr, x + w * 0.14, h * 0.13, x + w * 0.15, h * 0.3, x + w * 0.14, h * 0.34);
                cairo_curve_to(cr, x + w * 0.08, h * 0.29, x + w * 0.04, h * 0.28, x, h * 0.3);
                cairo_close_path(cr);
                Fill(cr, Hex("#c9d0d8"));
                Outline(cr, p, b.lw);
            }
            break;
        case CourtSet::Engraved:
            if (king) {
                // An upright sword: a long blade, a gold cross guard.
                const double x = w * 0.18;
                cairo_move_to(cr, x, h * 0.12);
                cairo_line_to(cr, x + w * 0.025, h * 0.18);
                cairo_line_to(cr, x + w * 0.025, h);
                cairo_line_to(cr, x - w * 0.025, h);
                cairo_line_to(cr, x - w * 0.025, h * 0.18);
                cairo_close_path(cr);
                Fill(cr, Hex("#e3e5e8"));
                Outline(cr, p, b.lw);
                Line(cr, x, h * 0.2, x, h, Hex("#9aa1a9"), w * 0.006);
                cairo_rectangle(cr, x - w * 0.08, h * 0.62, w * 0.16, h * 0.035);
                Fill(cr, p.gold);
                Outline(cr, p, b.lw * 0.8);
            } else if (queen) {
                // A folding fan, open, its sticks meeting at her hand.
                const double x = w * 0.8, y = h * 0.62, r = w * 0.2;
                cairo_move_to(cr, x, y);
                cairo_arc(cr, x, y, r, -M_PI * 0.95, -M_PI * 0.3);
                cairo_close_path(cr);
                Fill(cr, Lighter(p.robe, 0.6));
                Outline(cr, p, b.lw);
                for (int i = 0; i <= 6; ++i) {
                    const double a = -M_PI * 0.95 + i * (M_PI * 0.65) / 6;
                    Line(cr, x, y, x + std::cos(a) * r, y + std::sin(a) * r, Darker(p.robe, 0.3),
                         std::max(0.7, w * 0.006));
                }
            } else {
                // A long axe: a shaft and a broad crescent blade.
                const double x = w * 0.82;
                Line(cr, x, h * 0.1, x, h, Hex("#6b4a2b"), w * 0.028);
                cairo_move_to(cr, x, h * 0.12);
                cairo_curve_to(cr, x + w * 0.16, h * 0.08, x + w * 0.18, h * 0.3, x + w * 0.16, h * 0.34);
                cairo_curve_to(cr, x + w * 0.1, h * 0.28, x + w * 0.05, h * 0.27, x, h * 0.28);
                cairo_close_path(cr);
                Fill(cr, Hex("#d5d9de"));
                Outline(cr, p, b.lw);
            }
            break;
        case CourtSet::Folk:
            if (king) {
                // An orb with its band and cross, held high.
                const double x = w * 0.19, y = h * 0.45, r = w * 0.075;
                Ellipse(cr, x, y, r, r);
                Fill(cr, p.gold);
                Outline(cr, p, b.lw);
                Line(cr, x - r, y, x + r, y, Darker(p.gold, 0.4), w * 0.012);
                Line(cr, x, y - r, x, y - r * 1.7, Darker(p.gold, 0.2), w * 0.018);
                Line(cr, x - r * 0.35, y - r * 1.4, x + r * 0.35, y - r * 1.4, Darker(p.gold, 0.2),
                     w * 0.018);
                Line(cr, x, y + r, x, h, p.gold, w * 0.03);
            } else if (queen) {
                // A sprig of three red flowers on a green stem.
                const double x = w * 0.8;
                cairo_move_to(cr, x, h);
                cairo_curve_to(cr, x + w * 0.04, h * 0.7, x - w * 0.04, h * 0.5, x, h * 0.34);
                SetColor(cr, Hex("#3f8a46"));
                cairo_set_line_width(cr, w * 0.018);
                cairo_stroke(cr);
                Flower(cr, x, h * 0.32, w * 0.06, Hex("#d8303a"), p.gold);
                Flower(cr, x - w * 0.07, h * 0.46, w * 0.045, Hex("#d8303a"), p.gold);
                Flower(cr, x + w * 0.06, h * 0.52, w * 0.045, Hex("#d8303a"), p.gold);
            } else {
                // A short axe on his shoulder.
                const double x = w * 0.8;
                Line(cr, x, h * 0.22, x, h, Hex("#8a5a2b"), w * 0.03);
                cairo_move_to(cr, x, h * 0.22);
                cairo_line_to(cr, x + w * 0.13, h * 0.18);
                cairo_curve_to(cr, x + w * 0.15, h * 0.26, x + w * 0.14, h * 0.32, x + w * 0.12, h * 0.36);
                cairo_line_to(cr, x, h * 0.32);
                cairo_close_path(cr);
                Fill(cr, Hex("#d5d9de"));
                Outline(cr, p, b.lw);
            }
            break;
    }
}

void DrawCollar(cairo_t* cr, const DeckStyle& deck, const Palette& p, int rankIndex, const Body& b) {
    const double w = b.w, h = b.h, cx = b.cx, sy = b.shoulderY;
    const bool king = rankIndex == 1, queen = rankIndex == 2;
    if (king) {
        // Ermine: white fur with black tails.
        cairo_move_to(cr, cx - w * 0.28, sy - h * 0.01);
        cairo_curve_to(cr, cx - w * 0.1, sy + h * 0.08, cx + w * 0.1, sy + h * 0.08, cx + w * 0.28,
                       sy - h * 0.01);
        cairo_curve_to(cr, cx + w * 0.1, sy - h * 0.06, cx - w * 0.1, sy - h * 0.06, cx - w * 0.28,
                       sy - h * 0.01);
        Fill(cr, deck.courts == CourtSet::Folk ? Hex("#7a4f2a") : Hex("#fbfaf5"));
        Outline(cr, p, b.lw);
        SetColor(cr, deck.courts == CourtSet::Folk ? Hex("#4a2e16") : Hex("#1c1c1e"));
        for (int i = -2; i <= 2; ++i) {
            Ellipse(cr, cx + i * w * 0.09, sy + h * 0.005, w * 0.01, h * 0.012);
            cairo_fill(cr);
        }
    } else if (queen) {
        for (int i = -3; i <= 3; ++i) {
            Ellipse(cr, cx + i * w * 0.06, sy - h * 0.005 + std::abs(i) * h * 0.006, w * 0.045, h * 0.035);
            Fill(cr, deck.courts == CourtSet::Folk ? p.gold : Hex("#fbfaf5"));
            Outline(cr, p, b.lw * 0.7);
        }
    } else {
        cairo_rectangle(cr, cx - w * 0.22, sy - h * 0.03, w * 0.44, h * 0.05);
        Fill(cr, deck.courts == CourtSet::Engraved ? p.gold : p.second);
        Outline(cr, p, b.lw * 0.8);
    }
}

// The king's beard: full and pointed, in a colour of its own, with strands,
// so that it reads as a beard in either half of the card.
void DrawBeard(cairo_t* cr, const Palette& p, const Body& b) {
    const double cx = b.cx, hy = b.headY, rx = b.headRx, ry = b.headRy;
    cairo_move_to(cr, cx - rx * 0.98, hy + ry * 0.05);
    cairo_curve_to(cr, cx - rx * 1.05, hy + ry * 1.1, cx - rx * 0.45, hy + ry * 1.7, cx, hy + ry * 1.95);
    cairo_curve_to(cr, cx + rx * 0.45, hy + ry * 1.7, cx + rx * 1.05, hy + ry * 1.1, cx + rx * 0.98,
                   hy + ry * 0.05);
    cairo_curve_to(cr, cx + rx * 0.7, hy + ry * 0.55, cx + rx * 0.35, hy + ry * 0.62, cx, hy + ry * 0.62);
    cairo_curve_to(cr, cx - rx * 0.35, hy + ry * 0.62, cx - rx * 0.7, hy + ry * 0.55, cx - rx * 0.98,
                   hy + ry * 0.05);
    cairo_close_path(cr);
    Fill(cr, p.beard);
    Outline(cr, p, b.lw * 0.8);
    const RGB strands =
        Distance(p.beard, Hex("#ffffff")) < 0.4 ? Darker(p.beard, 0.3) : Darker(p.beard, 0.35);
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, cx + i * rx * 0.28, hy + ry * 0.85);
        cairo_curve_to(cr, cx + i * rx * 0.3, hy + ry * 1.2, cx + i * rx * 0.18, hy + ry * 1.45,
                       cx + i * rx * 0.08, hy + ry * 1.7);
        SetColor(cr, strands);
        cairo_set_line_width(cr, std::max(0.8, b.w * 0.008));
        cairo_stroke(cr);
    }
    // The mouth shows between the moustache and the beard.
    cairo_move_to(cr, cx - rx * 0.18, hy + ry * 0.68);
    cairo_curve_to(cr, cx - rx * 0.08, hy + ry * 0.78, cx + rx * 0.08, hy + ry * 0.78, cx + rx * 0.18,
                   hy + ry * 0.68);
    SetColor(cr, Hex("#9c2f2f"));
    cairo_set_line_width(cr, b.lw * 1.1);
    cairo_stroke(cr);
}

void DrawMoustache(cairo_t* cr, const Palette& p, const Body& b, RGB colour) {
    const double cx = b.cx, rx = b.headRx, ry = b.headRy;
    const double my = b.headY + ry * 0.42;
    cairo_move_to(cr, cx, my - ry * 0.04);
    cairo_curve_to(cr, cx - rx * 0.25, my - ry * 0.15, cx - rx * 0.5, my, cx - rx * 0.62, my + ry * 0.16);
    cairo_curve_to(cr, cx - rx * 0.35, my + ry * 0.08, cx - rx * 0.15, my + ry * 0.08, cx, my + ry * 0.04);
    cairo_curve_to(cr, cx + rx * 0.15, my + ry * 0.08, cx + rx * 0.35, my + ry * 0.08, cx + rx * 0.62,
                   my + ry * 0.16);
    cairo_curve_to(cr, cx + rx * 0.5, my, cx + rx * 0.25, my - ry * 0.15, cx, my - ry * 0.04);
    cairo_close_path(cr);
    Fill(cr, colour);
    Outline(cr, p, b.lw * 0.6);
}

void DrawFace(cairo_t* cr, const Palette& p, int rankIndex, const Body& b) {
    const double cx = b.cx, hy = b.headY, rx = b.headRx, ry = b.headRy;
    const bool king = rankIndex == 1, queen = rankIndex == 2, jack = rankIndex == 3;
    const double eyeY = hy - ry * 0.05;
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * rx * 0.4;
        Ellipse(cr, ex, eyeY, rx * 0.16, ry * 0.09);
        Fill(cr, Hex("#ffffff"));
        Outline(cr, p, b.lw * 0.5);
        Ellipse(cr, ex, eyeY, rx * 0.08, ry * 0.08);
        SetColor(cr, Hex("#2b2b33"));
        cairo_fill(cr);
        cairo_move_to(cr, ex - side * rx * 0.2, eyeY - ry * 0.2);
        cairo_curve_to(cr, ex - side * rx * 0.05, eyeY - ry * 0.3, ex + side * rx * 0.15, eyeY - ry * 0.3,
                       ex + side * rx * 0.25, eyeY - ry * 0.2);
        SetColor(cr, Darker(king ? p.beard : p.hair, 0.25));
        cairo_set_line_width(cr, b.lw);
        cairo_stroke(cr);
        if (queen || jack) {
            Ellipse(cr, cx + side * rx * 0.55, hy + ry * 0.3, rx * 0.16, ry * 0.09);
            SetColor(cr, Hex("#e88a8a"), 0.45);
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, cx, eyeY + ry * 0.05);
    cairo_curve_to(cr, cx - rx * 0.1, eyeY + ry * 0.3, cx - rx * 0.12, eyeY + ry * 0.4, cx, eyeY + ry * 0.42);
    SetColor(cr, Darker(p.skin, 0.35));
    cairo_set_line_width(cr, b.lw * 0.8);
    cairo_stroke(cr);
    if (!king) {
        const double my = hy + ry * (jack ? 0.62 : 0.55);
        cairo_move_to(cr, cx - rx * 0.22, my);
        cairo_curve_to(cr, cx - rx * 0.1, my + ry * 0.12, cx + rx * 0.1, my + ry * 0.12, cx + rx * 0.22, my);
        SetColor(cr, Hex("#b83a3a"));
        cairo_set_line_width(cr, b.lw * 1.1);
        cairo_stroke(cr);
    }
}

void DrawClassicHeadgear(cairo_t* cr, const Palette& p, int rankIndex, const Body& b) {
    const double w = b.w, cx = b.cx, rx = b.headRx, ry = b.headRy, browY = b.browY;
    if (rankIndex == 1) {
        // A band with five points, each tipped with a pearl; jewels on the band.
        const double bw = rx * 1.25, bandH = ry * 0.3, topY = browY - ry * 0.95;
        cairo_move_to(cr, cx - bw, browY);
        cairo_line_to(cr, cx - bw * 1.05, topY);
        for (int i = 0; i < 4; ++i) {
            const double x0 = cx - bw + i * bw / 2;
            cairo_line_to(cr, x0 + bw / 4, browY - bandH - ry * 0.15);
            cairo_line_to(cr, x0 + bw / 2 + (i == 3 ? bw * 0.05 : 0), topY + (i % 2 == 0 ? ry * 0.2 : 0));
        }
        cairo_line_to(cr, cx + bw, browY);
        cairo_close_path(cr);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw);
        for (int i = 0; i <= 4; ++i) {
            const double x = cx - bw * 1.02 + i * bw / 2 * 1.02;
            Ellipse(cr, x, topY + (i % 2 == 1 ? ry * 0.2 : 0) - w * 0.012, w * 0.016, w * 0.016);
            Fill(cr, Hex("#fbfaf5"));
            Outline(cr, p, b.lw * 0.6);
        }
        cairo_rectangle(cr, cx - bw, browY - bandH, bw * 2, bandH);
        Fill(cr, Darker(p.gold, 0.12));
        Outline(cr, p, b.lw * 0.8);
        for (int i = -1; i <= 1; ++i) {
            Ellipse(cr, cx + i * bw * 0.6, browY - bandH / 2, w * 0.02, bandH * 0.32);
            Fill(cr, i == 0 ? p.second : p.ink);
            Outline(cr, p, b.lw * 0.5);
        }
    } else if (rankIndex == 2) {
        // A low diadem of three rounded arches and a jewel.
        const double bw = rx * 1.05, topY = browY - ry * 0.55;
        cairo_move_to(cr, cx - bw, browY);
        cairo_curve_to(cr, cx - bw, topY + ry * 0.1, cx - bw * 0.4, topY + ry * 0.1, cx - bw * 0.33,
                       browY - ry * 0.25);
        cairo_curve_to(cr, cx - bw * 0.3, topY - ry * 0.15, cx + bw * 0.3, topY - ry * 0.15, cx + bw * 0.33,
                       browY - ry * 0.25);
        cairo_curve_to(cr, cx + bw * 0.4, topY + ry * 0.1, cx + bw, topY + ry * 0.1, cx + bw, browY);
        cairo_close_path(cr);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw);
        Ellipse(cr, cx, browY - ry * 0.3, w * 0.028, w * 0.034);
        Fill(cr, p.ink);
        Outline(cr, p, b.lw * 0.6);
    } else {
        // A soft cap tilted over the brow with a long feather.
        cairo_move_to(cr, cx + rx * 0.6, browY - ry * 0.5);
        cairo_curve_to(cr, cx + rx * 1.6, browY - ry * 1.4, cx + rx * 2.2, browY - ry * 0.9, cx + rx * 2.0,
                       browY - ry * 0.3);
        cairo_curve_to(cr, cx + rx * 1.8, browY - ry * 0.75, cx + rx * 1.3, browY - ry * 0.8, cx + rx * 0.6,
                       browY - ry * 0.5);
        Fill(cr, Lighter(p.second, 0.5));
        Outline(cr, p, b.lw * 0.7);
        cairo_move_to(cr, cx - rx * 1.2, browY + ry * 0.05);
        cairo_curve_to(cr, cx - rx * 1.3, browY - ry * 0.9, cx + rx * 0.9, browY - ry * 1.1, cx + rx * 1.25,
                       browY - ry * 0.05);
        cairo_close_path(cr);
        Fill(cr, p.robe);
        Outline(cr, p, b.lw);
        cairo_rectangle(cr, cx - rx * 1.2, browY - ry * 0.12, rx * 2.45, ry * 0.2);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw * 0.8);
    }
}

void DrawEngravedHeadgear(cairo_t* cr, const Palette& p, int rankIndex, const Body& b) {
    const double w = b.w, cx = b.cx, rx = b.headRx, ry = b.headRy, browY = b.browY;
    if (rankIndex == 1) {
        // An arched crown: a band, two arches over a red cap, an orb and cross on top.
        const double bw = rx * 1.2, topY = browY - ry * 1.2;
        cairo_move_to(cr, cx - bw, browY - ry * 0.2);
        cairo_curve_to(cr, cx - bw, topY, cx + bw, topY, cx + bw, browY - ry * 0.2);
        cairo_close_path(cr);
        Fill(cr, Hex("#8e2c2c"));
        Outline(cr, p, b.lw);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx + side * bw, browY - ry * 0.25);
            cairo_curve_to(cr, cx + side * bw * 0.9, topY + ry * 0.1, cx + side * bw * 0.2, topY - ry * 0.05,
                           cx, topY + ry * 0.12);
            SetColor(cr, p.gold);
            cairo_set_line_width(cr, w * 0.03);
            cairo_stroke(cr);
        }
        Ellipse(cr, cx, topY + ry * 0.02, w * 0.03, w * 0.03);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw * 0.6);
        Line(cr, cx, topY - ry * 0.02, cx, topY - ry * 0.35, p.gold, w * 0.014);
        Line(cr, cx - w * 0.025, topY - ry * 0.22, cx + w * 0.025, topY - ry * 0.22, p.gold, w * 0.014);
        cairo_rectangle(cr, cx - bw, browY - ry * 0.3, bw * 2, ry * 0.3);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw * 0.8);
        for (double x = cx - bw + w * 0.02; x < cx + bw; x += w * 0.03)
            Line(cr, x, browY - ry * 0.3, x, browY, Darker(p.gold, 0.35), std::max(0.6, w * 0.005));
    } else if (rankIndex == 2) {
        const double bw = rx * 0.95;
        cairo_move_to(cr, cx - bw, browY);
        for (int i = 0; i <= 6; ++i)
            cairo_line_to(cr, cx - bw + i * bw / 3, browY - ry * (i % 2 == 0 ? 0.55 : 0.25));
        cairo_line_to(cr, cx + bw, browY);
        cairo_close_path(cr);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw);
    } else {
        // A flat beret with a curling plume.
        cairo_move_to(cr, cx + rx * 0.4, browY - ry * 0.35);
        cairo_curve_to(cr, cx + rx * 1.2, browY - ry * 1.7, cx + rx * 2.3, browY - ry * 1.2, cx + rx * 2.1,
                       browY - ry * 0.2);
        cairo_curve_to(cr, cx + rx * 1.9, browY - ry * 0.9, cx + rx * 1.1, browY - ry * 1.0, cx + rx * 0.4,
                       browY - ry * 0.35);
        Fill(cr, Hex("#fbf6ea"));
        Outline(cr, p, b.lw * 0.7);
        Ellipse(cr, cx, browY - ry * 0.25, rx * 1.45, ry * 0.38);
        Fill(cr, p.robe);
        Outline(cr, p, b.lw);
        for (double x = cx - rx * 1.3; x < cx + rx * 1.3; x += w * 0.03)
            Line(cr, x, browY - ry * 0.5, x + w * 0.015, browY - ry * 0.05, Darker(p.robe, 0.45),
                 std::max(0.6, w * 0.005));
    }
}

// The engraved queen's veil, behind her head, from her crown to her shoulders.
void DrawVeil(cairo_t* cr, const Palette& p, const Body& b) {
    const double cx = b.cx, rx = b.headRx, ry = b.headRy, browY = b.browY;
    cairo_move_to(cr, cx - rx * 0.9, browY - ry * 0.2);
    cairo_curve_to(cr, cx - rx * 1.6, b.headY, cx - rx * 1.5, b.shoulderY - ry * 0.2, cx - rx * 1.7,
                   b.shoulderY + ry * 0.1);
    cairo_line_to(cr, cx + rx * 1.7, b.shoulderY + ry * 0.1);
    cairo_curve_to(cr, cx + rx * 1.5, b.shoulderY - ry * 0.2, cx + rx * 1.6, b.headY, cx + rx * 0.9,
                   browY - ry * 0.2);
    cairo_close_path(cr);
    SetColor(cr, Mix(p.second, p.robe, 0.35), 1);
    cairo_fill_preserve(cr);
    Outline(cr, p, b.lw * 0.8);
}

void DrawFolkHeadgear(cairo_t* cr, const Palette& p, int rankIndex, const Body& b) {
    const double w = b.w, cx = b.cx, rx = b.headRx, ry = b.headRy, browY = b.browY;
    const RGB fur = Hex("#7a4f2a");
    if (rankIndex == 1) {
        // A gold dome with a cross on top over a rim of brown fur.
        const double bw = rx * 1.05, topY = browY - ry * 1.25;
        cairo_move_to(cr, cx - bw, browY - ry * 0.2);
        cairo_curve_to(cr, cx - bw, topY, cx + bw, topY, cx + bw, browY - ry * 0.2);
        cairo_close_path(cr);
        Fill(cr, p.gold);
        Outline(cr, p, b.lw);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, cx + i * bw * 0.5, browY - ry * 0.25);
            cairo_curve_to(cr, cx + i * bw * 0.45, topY + ry * 0.4, cx + i * bw * 0.2, topY + ry * 0.2, cx,
                           topY + ry * 0.28);
            SetColor(cr, Darker(p.gold, 0.35));
            cairo_set_line_width(cr, std::max(0.8, w * 0.008));
            cairo_stroke(cr);
        }
        Line(cr, cx, topY + ry * 0.28, cx, topY - ry * 0.25, p.gold, w * 0.018);
        Line(cr, cx - w * 0.03, topY - ry * 0.05, cx + w * 0.03, topY - ry * 0.05, p.gold, w * 0.018);
        RoundedRect(cr, cx - bw * 1.12, browY - ry * 0.38, bw * 2.24, ry * 0.42, ry * 0.2);
        Fill(cr, fur);
        Outline(cr, p, b.lw * 0.8);
        for (double x = cx - bw; x < cx + bw; x += w * 0.035)
            Line(cr, x, browY - ry * 0.32, x + w * 0.01, browY - ry * 0.02, Darker(fur, 0.35),
                 std::max(0.6, w * 0.006));
    } else if (rankIndex == 2) {
        // A kokoshnik: a tall rounded crest behind the head, pearls along its edge.
        const double bw = rx * 1.45, topY = browY - ry * 1.35;
        cairo_move_to(cr, cx - bw, browY + ry * 0.1);
        cairo_curve_to(cr, cx - bw * 1.05, topY, cx + bw * 1.05, topY, cx + bw, browY + ry * 0.1);
        cairo_close_path(cr);
        Fill(cr, p.robe);
        Outline(cr, p, b.lw);
        Flower(cr, cx, browY - ry * 0.6, w * 0.05, p.gold, Hex("#ffffff"));
        for (int i = 0; i <= 10; ++i) {
            const double t = i / 10.0;
            const double a = M_PI + t * M_PI;
            Ellipse(cr, cx + std::cos(a) * bw * 0.95, browY + ry * 0.05 + std::sin(a) * (browY - topY) * 0.78,
                    w * 0.014, w * 0.014);
            SetColor(cr, Hex("#fbfaf5"));
            cairo_fill(cr);
        }
    } else {
        // A tall fur hat.
        RoundedRect(cr, cx - rx * 1.05, browY - ry * 1.05, rx * 2.1, ry * 1.1, ry * 0.45);
        Fill(cr, fur);
        Outline(cr, p, b.lw);
        for (double x = cx - rx; x < cx + rx; x += w * 0.03)
            Line(cr, x, browY - ry * 0.95, x + w * 0.012, browY - ry * 0.05, Darker(fur, 0.35),
                 std::max(0.6, w * 0.006));
        RoundedRect(cr, cx - rx * 0.3, browY - ry * 1.0, rx * 0.6, ry * 0.5, ry * 0.1);
        Fill(cr, p.robe);
        Outline(cr, p, b.lw * 0.6);
    }
}

void DrawDrawnHalf(cairo_t* cr, const DeckStyle& deck, const Palette& p, Suit suit, int rankIndex, double w,
                   double h) {
    Body b;
    b.w = w;
    b.h = h;
    b.cx = w * 0.5;
    b.lw = std::max(1.2, w * 0.012);
    const double k = deck.headScale;
    b.headY = h * (0.4 + (k - 1) * 0.25);
    b.headRx = w * 0.15 * k;
    b.headRy = h * 0.16 * k;
    b.shoulderY = h * (0.72 + (k - 1) * 0.3);
    b.browY = b.headY - b.headRy * 0.62;
    const double cx = b.cx, headY = b.headY, headRx = b.headRx, headRy = b.headRy;
    const bool king = rankIndex == 1, queen = rankIndex == 2;

    DrawHeld(cr, deck, p, suit, rankIndex, b);

    // --- the robe and its costume
    RobePath(cr, b);
    Fill(cr, p.robe);
    cairo_new_path(cr);
    cairo_save(cr);
    RobePath(cr, b);
    cairo_clip(cr);
    DrawCostume(cr, deck, p, suit, b);
    cairo_restore(cr);
    RobePath(cr, b);
    Outline(cr, p, b.lw);
    // The suit's sign on the chest.
    SetColor(cr, deck.costume == Costume::Checks || deck.costume == Costume::Stripes ? p.gold : p.ink);
    if (deck.costume == Costume::Studs || deck.costume == Costume::Hatching) {
        const RGB sign = Distance(p.ink, p.robe) < 0.5 ? p.gold : p.ink;
        SetColor(cr, sign);
    }
    DrawSuit(cr, suit, cx - w * 0.28, h * 0.86, w * 0.09);

    DrawCollar(cr, deck, p, rankIndex, b);

    // --- hair behind the head
    if (queen && deck.courts == CourtSet::Engraved) DrawVeil(cr, p, b);
    if (queen && deck.courts != CourtSet::Engraved) {
        cairo_move_to(cr, cx - headRx * 1.05, headY - headRy * 0.3);
        cairo_curve_to(cr, cx - headRx * 1.6, headY + headRy * 0.8, cx - headRx * 1.7, headY + headRy * 1.4,
                       cx - headRx * 1.9, b.shoulderY + h * 0.04);
        cairo_line_to(cr, cx + headRx * 1.9, b.shoulderY + h * 0.04);
        cairo_curve_to(cr, cx + headRx * 1.7, headY + headRy * 1.4, cx + headRx * 1.6, headY + headRy * 0.8,
                       cx + headRx * 1.05, headY - headRy * 0.3);
        cairo_close_path(cr);
        Fill(cr, p.hair);
        Outline(cr, p, b.lw);
    }

    // --- neck and head
    cairo_rectangle(cr, cx - headRx * 0.45, headY + headRy * 0.6, headRx * 0.9,
                    b.shoulderY - headY - headRy * 0.6);
    Fill(cr, p.skin);
    Outline(cr, p, b.lw * 0.8);
    Ellipse(cr, cx, headY, headRx, headRy);
    Fill(cr, p.skin);
    Outline(cr, p, b.lw);

    // Hair over the brow only, so the king's beard is never taken for it.
    cairo_move_to(cr, cx - headRx * 1.02, headY - headRy * 0.05);
    cairo_curve_to(cr, cx - headRx * 1.1, headY - headRy * 0.7, cx - headRx * 0.6, headY - headRy * 1.05, cx,
                   headY - headRy * 1.02);
    cairo_curve_to(cr, cx + headRx * 0.6, headY - headRy * 1.05, cx + headRx * 1.1, headY - headRy * 0.7,
                   cx + headRx * 1.02, headY - headRy * 0.05);
    cairo_curve_to(cr, cx + headRx * 0.85, headY - headRy * 0.45, cx + headRx * 0.5, headY - headRy * 0.6, cx,
                   headY - headRy * 0.62);
    cairo_curve_to(cr, cx - headRx * 0.5, headY - headRy * 0.6, cx - headRx * 0.85, headY - headRy * 0.45,
                   cx - headRx * 1.02, headY - headRy * 0.05);
    cairo_close_path(cr);
    Fill(cr, king ? p.beard : p.hair);
    Outline(cr, p, b.lw * 0.8);

    if (king) {
        DrawBeard(cr, p, b);
        DrawMoustache(cr, p, b, Darker(p.beard, 0.12));
    } else if (rankIndex == 3) {
        DrawMoustache(cr, p, b, Darker(p.hair, 0.15));
    }
    DrawFace(cr, p, rankIndex, b);

    switch (deck.courts) {
        case CourtSet::Engraved:
            DrawEngravedHeadgear(cr, p, rankIndex, b);
            break;
        case CourtSet::Folk:
            DrawFolkHeadgear(cr, p, rankIndex, b);
            break;
        default:
            DrawClassicHeadgear(cr, p, rankIndex, b);
            break;
    }
}

// The flat figure: a body of colour bands, a round head, headgear and the
// thing held as plain shapes, nothing outlined.
void DrawFlatHalf(cairo_t* cr, const DeckStyle& deck, const Palette& p, Suit suit, int rankIndex, double w,
                  double h) {
    const bool king = rankIndex == 1, queen = rankIndex == 2;
    const double cx = w / 2, headY = h * 0.42, r = w * 0.15, sy = h * 0.68;
    Body b{w, h, cx, 0, headY, r, r, sy, headY - r};

    // What is held: an orb, a flower, a staff.
    if (king) {
        Line(cr, w * 0.17, h * 0.38, w * 0.17, h, p.gold, w * 0.035);
        Ellipse(cr, w * 0.17, h * 0.33, w * 0.07, w * 0.07);
        SetColor(cr, p.gold);
        cairo_fill(cr);
    } else if (queen) {
        Line(cr, w * 0.82, h * 0.4, w * 0.82, h, Hex("#2a9d8f"), w * 0.025);
        Flower(cr, w * 0.82, h * 0.36, w * 0.08, Hex("#ffffff"), p.gold);
    } else {
        Line(cr, w * 0.82, h * 0.12, w * 0.82, h, p.gold, w * 0.03);
        cairo_move_to(cr, w * 0.82, h * 0.06);
        cairo_line_to(cr, w * 0.87, h * 0.18);
        cairo_line_to(cr, w * 0.77, h * 0.18);
        cairo_close_path(cr);
        SetColor(cr, Hex("#ffffff"));
        cairo_fill(cr);
    }

    // The body: a broad trapezoid with its bands.
    cairo_move_to(cr, w * 0.08, h);
    cairo_line_to(cr, w * 0.24, sy);
    cairo_line_to(cr, w * 0.76, sy);
    cairo_line_to(cr, w * 0.92, h);
    cairo_close_path(cr);
    SetColor(cr, p.robe);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    DrawCostume(cr, deck, p, suit, b);
    cairo_restore(cr);
    cairo_new_path(cr);
    SetColor(cr, Hex("#ffffff"));
    DrawSuit(cr, suit, cx, h * 0.93, w * 0.09);

    // Long hair behind the queen's head.
    if (queen) {
        RoundedRect(cr, cx - r * 1.35, headY - r * 1.1, r * 2.7, sy - headY + r * 1.2, r * 1.2);
        SetColor(cr, p.hair);
        cairo_fill(cr);
    }
    // The head and the hair over it.
    Ellipse(cr, cx, headY, r, r);
    SetColor(cr, p.skin);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, headY, r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    SetColor(cr, king ? p.beard : p.hair);
    cairo_fill(cr);
    Ellipse(cr, cx, headY + r * 0.08, r * 0.86, r * 0.7);
    SetColor(cr, p.skin);
    cairo_fill(cr);
    if (king) {
        // A beard as a block from ear to ear down to a point.
        cairo_move_to(cr, cx - r, headY + r * 0.25);
        cairo_line_to(cr, cx + r, headY + r * 0.25);
        cairo_line_to(cr, cx + r * 0.7, headY + r * 1.2);
        cairo_line_to(cr, cx, headY + r * 1.75);
        cairo_line_to(cr, cx - r * 0.7, headY + r * 1.2);
        cairo_close_path(cr);
        SetColor(cr, p.beard);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - r * 0.3, headY + r * 0.5, r * 0.6, r * 0.12);
        SetColor(cr, Hex("#b5443a"));
        cairo_fill(cr);
    }
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, cx + side * r * 0.38, headY - r * 0.05, r * 0.1, r * 0.1);
        SetColor(cr, Hex("#1f2937"));
        cairo_fill(cr);
    }
    if (!king) {
        cairo_rectangle(cr, cx - r * 0.25, headY + r * 0.42, r * 0.5, r * 0.1);
        SetColor(cr, Hex("#e23a4b"));
        cairo_fill(cr);
    }

    // Headgear.
    const double top = headY - r * 0.85;
    if (king) {
        cairo_move_to(cr, cx - r * 1.05, top + r * 0.2);
        cairo_line_to(cr, cx - r * 1.05, top - r * 0.75);
        cairo_line_to(cr, cx - r * 0.5, top - r * 0.25);
        cairo_line_to(cr, cx, top - r * 0.95);
        cairo_line_to(cr, cx + r * 0.5, top - r * 0.25);
        cairo_line_to(cr, cx + r * 1.05, top - r * 0.75);
        cairo_line_to(cr, cx + r * 1.05, top + r * 0.2);
        cairo_close_path(cr);
        SetColor(cr, p.gold);
        cairo_fill(cr);
    } else if (queen) {
        cairo_rectangle(cr, cx - r * 0.95, top - r * 0.25, r * 1.9, r * 0.3);
        SetColor(cr, p.gold);
        cairo_fill(cr);
        Ellipse(cr, cx, top - r * 0.45, r * 0.28, r * 0.28);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, cx - r * 1.15, top + r * 0.15);
        cairo_line_to(cr, cx - r * 0.8, top - r * 0.55);
        cairo_line_to(cr, cx + r * 0.8, top - r * 0.55);
        cairo_line_to(cr, cx + r * 1.6, top + r * 0.15);
        cairo_close_path(cr);
        SetColor(cr, p.robe);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - r * 1.15, top + r * 0.05, r * 2.75, r * 0.16);
        SetColor(cr, p.gold);
        cairo_fill(cr);
    }
}

// ------------------------------------------------------------------ the panel

// The outline of the panel for its frame.
void PanelPath(cairo_t* cr, CourtFrame frame, double x, double y, double w, double h) {
    switch (frame) {
        case CourtFrame::Rounded:
            RoundedRect(cr, x, y, w, h, w * 0.05);
            break;
        case CourtFrame::Block:
            RoundedRect(cr, x, y, w, h, w * 0.09);
            break;
        case CourtFrame::Ruled:
        case CourtFrame::Heavy:
            cairo_rectangle(cr, x, y, w, h);
            break;
        case CourtFrame::Cut: {
            const double c = w * 0.11;
            cairo_move_to(cr, x + c, y);
            cairo_line_to(cr, x + w - c, y);
            cairo_line_to(cr, x + w, y + c);
            cairo_line_to(cr, x + w, y + h - c);
            cairo_line_to(cr, x + w - c, y + h);
            cairo_line_to(cr, x + c, y + h);
            cairo_line_to(cr, x, y + h - c);
            cairo_line_to(cr, x, y + c);
            cairo_close_path(cr);
            break;
        }
        case CourtFrame::Arched: {
            const double a = std::min(w * 0.32, h * 0.15);
            cairo_move_to(cr, x, y + a);
            cairo_curve_to(cr, x, y + a * 0.2, x + w * 0.3, y, x + w / 2, y);
            cairo_curve_to(cr, x + w * 0.7, y, x + w, y + a * 0.2, x + w, y + a);
            cairo_line_to(cr, x + w, y + h - a);
            cairo_curve_to(cr, x + w, y + h - a * 0.2, x + w * 0.7, y + h, x + w / 2, y + h);
            cairo_curve_to(cr, x + w * 0.3, y + h, x, y + h - a * 0.2, x, y + h - a);
            cairo_close_path(cr);
            break;
        }
    }
}

void DrawFrame(cairo_t* cr, const DeckStyle& deck, const Palette& p, double x, double y, double w, double h) {
    switch (deck.frame) {
        case CourtFrame::Rounded:
            PanelPath(cr, deck.frame, x, y, w, h);
            SetColor(cr, p.ink);
            cairo_set_line_width(cr, std::max(1.5, w * 0.016));
            cairo_stroke(cr);
            RoundedRect(cr, x + w * 0.03, y + w * 0.03, w * 0.94, h - w * 0.06, w * 0.035);
            SetColor(cr, p.gold, 0.8);
            cairo_set_line_width(cr, std::max(1.0, w * 0.008));
            cairo_stroke(cr);
            break;
        case CourtFrame::Ruled: {
            SetColor(cr, p.ink);
            cairo_rectangle(cr, x, y, w, h);
            cairo_set_line_width(cr, std::max(1.5, w * 0.014));
            cairo_stroke(cr);
            const double in = w * 0.04;
            cairo_rectangle(cr, x + in, y + in, w - 2 * in, h - 2 * in);
            cairo_set_line_width(cr, std::max(0.8, w * 0.006));
            cairo_stroke(cr);
            for (int cx = 0; cx < 2; ++cx)
                for (int cy = 0; cy < 2; ++cy) {
                    Ellipse(cr, x + in / 2 + cx * (w - in), y + in / 2 + cy * (h - in), in * 0.32, in * 0.32);
                    cairo_fill(cr);
                }
            break;
        }
        case CourtFrame::Cut:
            PanelPath(cr, deck.frame, x, y, w, h);
            SetColor(cr, p.ink);
            cairo_set_line_width(cr, std::max(2.0, w * 0.035));
            cairo_stroke(cr);
            break;
        case CourtFrame::Heavy:
            cairo_rectangle(cr, x, y, w, h);
            SetColor(cr, Hex("#1c1c1e"));
            cairo_set_line_width(cr, std::max(2.5, w * 0.03));
            cairo_stroke(cr);
            break;
        case CourtFrame::Block:
            break;
        case CourtFrame::Arched:
            PanelPath(cr, deck.frame, x, y, w, h);
            SetColor(cr, p.gold);
            cairo_set_line_width(cr, std::max(2.0, w * 0.03));
            cairo_stroke(cr);
            PanelPath(cr, deck.frame, x + w * 0.05, y + w * 0.05, w * 0.9, h - w * 0.1);
            cairo_set_line_width(cr, std::max(0.8, w * 0.008));
            cairo_stroke(cr);
            break;
    }
}

}  // namespace

void DrawCourtPanel(cairo_t* cr, const DeckStyle& deck, Suit suit, int rankIndex, double x, double y,
                    double w, double h) {
    const Palette p = PaletteFor(deck, suit, rankIndex);
    cairo_save(cr);
    PanelPath(cr, deck.frame, x, y, w, h);
    SetColor(cr, p.panel);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    if (deck.costume == Costume::Hatching) {
        // Engraved ground: fine level lines over the panel.
        for (double ly = y; ly < y + h; ly += w * 0.025)
            Line(cr, x, ly, x + w, ly, Darker(p.panel, 0.12), 0.6);
    }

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
        if (deck.courts == CourtSet::Flat)
            DrawFlatHalf(cr, deck, p, suit, rankIndex, fw, h / 2);
        else
            DrawDrawnHalf(cr, deck, p, suit, rankIndex, fw, h / 2);
        cairo_restore(cr);
    }

    // The dividing line across the middle.
    if (deck.frame != CourtFrame::Block) {
        const RGB divide =
            deck.frame == CourtFrame::Heavy || deck.frame == CourtFrame::Ruled ? p.ink : p.gold;
        Line(cr, x, y + h / 2, x + w, y + h / 2, divide, std::max(1.5, w * 0.018));
    }
    cairo_restore(cr);
    cairo_save(cr);
    DrawFrame(cr, deck, p, x, y, w, h);
    cairo_restore(cr);
}

}  // namespace artgen
