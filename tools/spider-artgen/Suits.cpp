/*
 * Builds each suit sign as a cairo path in a unit box and fills it at the wanted place and size.
 * DrawSuit sets up the transform, SuitPath picks the outline for the suit, and the fill uses
 * whatever source the caller has set. Code that calls SuitPath directly should fill with the
 * winding rule, because the club is made of overlapping pieces.
 */
#include "Suits.h"

#include <cmath>

namespace artgen {

const char* SuitLetter(Suit s) {
    switch (s) {
        case Suit::Hearts:
            return "H";
        case Suit::Diamonds:
            return "D";
        case Suit::Clubs:
            return "C";
        case Suit::Spades:
            return "S";
    }
    return "?";
}

namespace {

// Runs clockwise from the bottom tip; the right half mirrors the left, so a changed point needs
// its twin changed too.
void Heart(cairo_t* cr) {
    cairo_move_to(cr, 0, 0.5);
    cairo_curve_to(cr, -0.12, 0.33, -0.5, 0.12, -0.5, -0.16);
    cairo_curve_to(cr, -0.5, -0.37, -0.36, -0.5, -0.235, -0.5);
    cairo_curve_to(cr, -0.11, -0.5, -0.03, -0.42, 0, -0.31);
    cairo_curve_to(cr, 0.03, -0.42, 0.11, -0.5, 0.235, -0.5);
    cairo_curve_to(cr, 0.36, -0.5, 0.5, -0.37, 0.5, -0.16);
    cairo_curve_to(cr, 0.5, 0.12, 0.12, 0.33, 0, 0.5);
    cairo_close_path(cr);
}

void Diamond(cairo_t* cr) {
    // Slightly drawn-in sides, as printed diamonds have.
    cairo_move_to(cr, 0, -0.5);
    // At x = 0.11 a straight side would lie near y = -0.36; the control point at -0.31 is closer
    // to the centre and pulls the side in.
    cairo_curve_to(cr, 0.11, -0.31, 0.24, -0.15, 0.39, 0);
    cairo_curve_to(cr, 0.24, 0.15, 0.11, 0.31, 0, 0.5);
    cairo_curve_to(cr, -0.11, 0.31, -0.24, 0.15, -0.39, 0);
    cairo_curve_to(cr, -0.24, -0.15, -0.11, -0.31, 0, -0.5);
    cairo_close_path(cr);
}

void Stem(cairo_t* cr, double top) {
    // Clockwise, as cairo's arcs run, so the stem joins the leaves under the
    // winding rule instead of cutting a hole where they overlap.
    cairo_move_to(cr, 0.035, top);
    cairo_curve_to(cr, 0.035, 0.3, 0.09, 0.43, 0.2, 0.5);
    cairo_line_to(cr, -0.2, 0.5);
    cairo_curve_to(cr, -0.09, 0.43, -0.035, 0.3, -0.035, top);
    cairo_close_path(cr);
}

void Club(cairo_t* cr) {
    const double r = 0.215;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.285, r, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -0.265, 0.07, r, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.265, 0.07, r, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    // The side leaves are 0.1 apart, and this smaller circle closes the gap between the three and
    // covers the top of the stem.
    cairo_arc(cr, 0, 0.0, 0.13, 0, 2 * M_PI);
    Stem(cr, 0.05);
}

void Spade(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.14, -0.3, 0.5, -0.1, 0.5, 0.13);
    cairo_curve_to(cr, 0.5, 0.3, 0.37, 0.39, 0.245, 0.39);
    cairo_curve_to(cr, 0.14, 0.39, 0.06, 0.33, 0.03, 0.25);
    // The stem is part of the same outline here, so Stem is not needed.
    cairo_curve_to(cr, 0.04, 0.36, 0.1, 0.45, 0.2, 0.5);
    cairo_line_to(cr, -0.2, 0.5);
    cairo_curve_to(cr, -0.1, 0.45, -0.04, 0.36, -0.03, 0.25);
    cairo_curve_to(cr, -0.06, 0.33, -0.14, 0.39, -0.245, 0.39);
    cairo_curve_to(cr, -0.37, 0.39, -0.5, 0.3, -0.5, 0.13);
    cairo_curve_to(cr, -0.5, -0.1, -0.14, -0.3, 0, -0.5);
    cairo_close_path(cr);
}

}  // namespace

void SuitPath(cairo_t* cr, Suit s) {
    switch (s) {
        case Suit::Hearts:
            Heart(cr);
            break;
        case Suit::Diamonds:
            Diamond(cr);
            break;
        case Suit::Clubs:
            Club(cr);
            break;
        case Suit::Spades:
            Spade(cr);
            break;
    }
}

void DrawSuit(cairo_t* cr, Suit s, double cx, double cy, double size, bool flipped) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    // Points are rotated first, then scaled, then moved: at size 40 and cy = 200 the heart's tip
    // lands at y = 220, or at 180 when flipped.
    if (flipped) cairo_rotate(cr, M_PI);
    // Save and restore do not cover the path, so leftovers from the caller would be filled too.
    cairo_new_path(cr);
    SuitPath(cr, s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
