// The interface pictures shared by every screen: button borders, the dialog
// frame with its header and button, the empty-pile placeholder, the counters'
// icon, the experience bar and the settings section buttons. The neutral ones
// are near white so the screens can tint them.
#include <cmath>
#include <stdexcept>

#include "Art.h"

namespace artgen {

namespace {

// Paints each interface picture with cairo straight onto a Canvas, picked by a string. DrawShared
// hands the whole canvas to one painter, while DrawButtonPicture lays a coloured Badge and then a
// glyph over it. ButtonFace, and through it both kinds of button, stands on SoftShadow, as does
// DialogFrame. Colour, line width and caps stay set on the context between steps, so the order of
// calls matters: the glyphs set no fill colour first and take the one their caller left. A name
// without a drawing ends in std::invalid_argument.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread) {
    // Four translucent layers, widest first, pile up to about 0.19 black in the middle (1 -
    // 0.95^4) and thin out to 0.05 at the rim, which gives a soft edge without a blur.
    for (int i = 4; i >= 1; --i) {
        const double s = spread * i / 4;
        // The height grows by s but the top rises only s / 4, so the shadow leans downwards. With
        // spread 8 the widest layer starts 1.2 below y and ends 9.2 below the bottom of the shape.
        RoundedRect(cr, x - s / 2, y - s / 4 + spread * 0.4, w + s, h + s, r + s / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
        cairo_fill(cr);
    }
}

// A raised button face: a light gradient, a darker rim and a gloss line.
void ButtonFace(cairo_t* cr, double w, double h, RGB top, RGB bottom, RGB rim) {
    const double pad = std::min(w, h) * 0.08, r = (h - 2 * pad) * 0.32;
    // The face sits above the middle to leave room for its shadow: 1.4 pad stays free below, and
    // the shadow reaches 1.15 pad. For a 200 by 100 button pad is 8, the face ends at 88.8 and the
    // shadow at 98.
    const double x = pad, y = pad * 0.6, bw = w - 2 * pad, bh = h - 2 * pad;
    SoftShadow(cr, x, y, bw, bh, r, pad);
    RoundedRect(cr, x, y, bw, bh, r);
    VerticalGradient(cr, y, y + bh, top, bottom);
    // Keeps the path so that the rim can be stroked along it; a plain fill would clear it and
    // leave the stroke nothing to draw.
    cairo_fill_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, std::max(2.0, h * 0.022));
    cairo_stroke(cr);
    // The gloss runs from 0.06 to 0.48 of the face height, so it stops just short of the middle.
    RoundedRect(cr, x + bh * 0.06, y + bh * 0.06, bw - bh * 0.12, bh * 0.42, r * 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void NeutralButton(cairo_t* cr, double w, double h) {
    ButtonFace(cr, w, h, Hex("#ffffff"), Hex("#dfe3e8"), Hex("#9aa3ad"));
}

void DialogFrame(cairo_t* cr, double w, double h) {
    // Fixed pixels, not shares of the canvas, so the border is equally thick at any size. The
    // inner line takes 76 px off both width and height, so the canvas must be larger than that.
    const double pad = 24, r = 36;
    SoftShadow(cr, pad, pad, w - 2 * pad, h - 2 * pad, r, 22);
    RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
    VerticalGradient(cr, pad, h - pad, Hex("#fdfcf8"), Hex("#ece8dd"));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex("#b49a5c"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    RoundedRect(cr, pad + 14, pad + 14, w - 2 * pad - 28, h - 2 * pad - 28, r - 12);
    SetColor(cr, Hex("#d8c79a"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Small spade ornaments in the corners of the inner line.
    SetColor(cr, Hex("#c9b27a"));
    // cx and cy are 0 or 1 and choose the side. Each spade is centred 58 px from the canvas edges,
    // 20 px inside the inner line, and the lower two are turned upside down.
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy)
            DrawSuit(cr, Suit::Spades, cx ? w - pad - 34 : pad + 34, cy ? h - pad - 34 : pad + 34, 18,
                     cy == 1);
}

void DialogHeader(cairo_t* cr, double w, double h) {
    // A ribbon with folded ends.
    const double fold = h * 0.35, y0 = h * 0.1, y1 = h * 0.82;
    // Both are greens: red is the base of the ribbon's body, dark the shade of its tails.
    const RGB red = Hex("#2f7d4f"), dark = Hex("#1d5434");
    for (int side = 0; side < 2; ++side) {
        // The left tail, and the right one as its mirror image.
        cairo_save(cr);
        // Moving to the right edge before flipping x sends 0 to w and fold * 1.6 to w - fold *
        // 1.6. In the other order the tail would land left of the canvas.
        if (side == 1) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        // The tails are drawn first and reach under the body, which hides their inner ends. With h
        // = 100 a tail spans x 0 to 56 and the body starts at 35; the notch goes in to 21, so it
        // stays in view.
        const double top = y0 + fold * 0.5, bottom = y1 + fold * 0.3;
        cairo_move_to(cr, 0, top);
        cairo_line_to(cr, fold * 1.6, top);
        cairo_line_to(cr, fold * 1.6, bottom);
        cairo_line_to(cr, 0, bottom);
        cairo_line_to(cr, fold * 0.6, (top + bottom) / 2);
        cairo_close_path(cr);
        SetColor(cr, dark);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    RoundedRect(cr, fold, y0, w - 2 * fold, y1 - y0, h * 0.12);
    VerticalGradient(cr, y0, y1, Lighter(red, 0.15), red);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex("#d9b65a"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, fold + 16, y0 + 12);
    cairo_line_to(cr, w - fold - 16, y0 + 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void Placeholder(cairo_t* cr, double w, double h) {
    // The same radius rule as the card faces, so the corners match a card of equal width.
    const double r = CardRadius(w);
    RoundedRect(cr, 3, 3, w - 6, h - 6, r);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill_preserve(cr);
    const double dash[] = {14, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The dash pattern stays on the context until it is cleared, and would break up any later
    // stroke.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    DrawSuit(cr, Suit::Spades, w / 2, h / 2, w * 0.3);
}

void Indicator(cairo_t* cr, double w, double h) {
    // A gold coin-like badge with a spade.
    const double cx = w / 2, cy = h / 2, r = w * 0.44;
    // The shadow is the coin's disc moved down by 0.02 of the width. At w = 100 the coin has
    // radius 44 and its rim reaches 46, as far below the centre as the shadow does, so the picture
    // needs a height of at least 92.
    cairo_arc(cr, cx, cy + w * 0.02, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    VerticalGradient(cr, cy - r, cy + r, Hex("#f7d774"), Hex("#c8912b"));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex("#8a5d14"));
    cairo_set_line_width(cr, w * 0.04);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * M_PI);
    SetColor(cr, Hex("#fff1bf"), 0.8);
    cairo_set_line_width(cr, w * 0.02);
    cairo_stroke(cr);
    SetColor(cr, Hex("#6e4a10"));
    DrawSuit(cr, Suit::Spades, cx, cy, r * 0.95);
}

void XpBorder(cairo_t* cr, double w, double h) {
    // A radius of half the inner height makes the ends full half circles. At h = 50 pad is 6 and r
    // is 19, and the 4 px stroke stays 4 px clear of the canvas edge.
    const double pad = h * 0.12, r = (h - 2 * pad) / 2;
    RoundedRect(cr, pad, pad, w - 2 * pad, h - 2 * pad, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex("#f2d27a"));
    cairo_set_line_width(cr, h * 0.08);
    cairo_stroke(cr);
    RoundedRect(cr, pad + h * 0.1, pad + h * 0.1, w - 2 * pad - h * 0.2, (h - 2 * pad) * 0.35, r * 0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
}

void DialogButton(cairo_t* cr, double w, double h) {
    ButtonFace(cr, w, h, Hex("#4fb06f"), Hex("#2c7d48"), Hex("#1d5a33"));
}

// --- the glyphs of the named buttons, white on a round badge

void Gear(cairo_t* cr, double cx, double cy, double r) {
    const int teeth = 8;
    // Sixteen sectors of 22.5 degrees, even ones at the full radius and odd ones at 0.78 of it.
    // Both ends of a sector share one radius, so the line to the next sector's start forms the
    // flank of a tooth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
        const double rr = i % 2 == 0 ? r : r * 0.78;
        if (i == 0) cairo_move_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
        cairo_line_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
        cairo_line_to(cr, cx + std::cos(a1) * rr, cy + std::sin(a1) * rr);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hub runs against the direction of the teeth, so cairo's default winding rule leaves it
    // open; with cairo_arc it would be filled in. The new sub path keeps a line from being drawn
    // from the rim to the hub.
    cairo_arc_negative(cr, cx, cy, r * 0.36, 2 * M_PI, 0);
    cairo_fill(cr);
}

void ExitGlyph(cairo_t* cr, double cx, double cy, double r) {
    // A door frame with an arrow leaving it.
    cairo_set_line_width(cr, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx + r * 0.1, cy - r * 0.8);
    cairo_line_to(cr, cx - r * 0.7, cy - r * 0.8);
    cairo_line_to(cr, cx - r * 0.7, cy + r * 0.8);
    cairo_line_to(cr, cx + r * 0.1, cy + r * 0.8);
    cairo_stroke(cr);
    // The shaft starts inside the frame and leaves through its open right side. The head is a
    // second sub path through the same tip, so one stroke paints both.
    cairo_move_to(cr, cx - r * 0.25, cy);
    cairo_line_to(cr, cx + r * 0.85, cy);
    cairo_move_to(cr, cx + r * 0.5, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.85, cy);
    cairo_line_to(cr, cx + r * 0.5, cy + r * 0.35);
    cairo_stroke(cr);
}

void ResetGlyph(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_width(cr, r * 0.17);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Runs clockwise on screen from -63 to 261 degrees, which leaves a gap of 36 degrees at the
    // top. It is stroked before the arrowhead is begun, so the fill below covers the triangle
    // alone.
    cairo_arc(cr, cx, cy, r * 0.7, -M_PI * 0.35, M_PI * 1.45);
    cairo_stroke(cr);
    // The start point of the arc, where the arrowhead sits; the angle and the 0.7 must change
    // together with those of the arc.
    const double a = -M_PI * 0.35, tx = cx + std::cos(a) * r * 0.7, ty = cy + std::sin(a) * r * 0.7;
    cairo_move_to(cr, tx + r * 0.38, ty - r * 0.02);
    cairo_line_to(cr, tx - r * 0.1, ty - r * 0.32);
    cairo_line_to(cr, tx - r * 0.02, ty + r * 0.26);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void BoardGlyph(cairo_t* cr, double cx, double cy, double r) {
    // Three columns of overlapping cards.
    for (int col = -1; col <= 1; ++col)
        for (int k = 0; k < 2 + (col == 0); ++k) {
            // Cards are 0.66 r high but only 0.32 r apart, so each covers about half of the one
            // before. The middle column has three, the outer ones two.
            const double x = cx + col * r * 0.6 - r * 0.24, y = cy - r * 0.75 + k * r * 0.32;
            RoundedRect(cr, x, y, r * 0.48, r * 0.66, r * 0.08);
            cairo_fill_preserve(cr);
            // Brings back the caller's white after the grey outline; otherwise the next card would
            // be filled with the outline's colour. The path is not part of the saved state, so the
            // stroke still finds it.
            cairo_save(cr);
            cairo_set_source_rgba(cr, 0.2, 0.3, 0.4, 0.6);
            cairo_set_line_width(cr, r * 0.04);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
}

void GameGlyph(cairo_t* cr, double cx, double cy, double r) {
    RoundedRect(cr, cx - r * 0.5, cy - r * 0.72, r, r * 1.44, r * 0.12);
    cairo_fill(cr);
    cairo_save(cr);
    // The base colour of the badge behind it, so the spade looks cut out of the white card.
    SetColor(cr, Hex("#2f6f8f"));
    DrawSuit(cr, Suit::Spades, cx, cy, r * 0.7);
    cairo_restore(cr);
}

void Badge(cairo_t* cr, double w, double h, RGB colour) {
    const double cx = w / 2, cy = h / 2, r = w * 0.44;
    cairo_arc(cr, cx, cy + w * 0.02, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    VerticalGradient(cr, cy - r, cy + r, Lighter(colour, 0.2), Darker(colour, 0.15));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(colour, 0.4));
    cairo_set_line_width(cr, w * 0.025);
    cairo_stroke(cr);
}

}  // namespace

void DrawShared(Canvas& canvas, const std::string& key) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // The three borders differ only in the size of the canvas passed in. Keys are compared
    // exactly, leading underscore and case included.
    if (key == "btnMidBorder" || key == "btnSquareBorder" || key == "btnLongBorder")
        NeutralButton(cr, w, h);
    else if (key == "dialogFrameSprite")
        DialogFrame(cr, w, h);
    else if (key == "dialogBtnSprite")
        DialogButton(cr, w, h);
    else if (key == "_dialogHeaderSprite")
        DialogHeader(cr, w, h);
    else if (key == "_placeHolderBorder")
        Placeholder(cr, w, h);
    else if (key == "_IndicatorSprite")
        Indicator(cr, w, h);
    else if (key == "xpBorder")
        XpBorder(cr, w, h);
    else
        throw std::invalid_argument("no drawing for the interface picture " + key);
}

void DrawButtonPicture(Canvas& canvas, const std::string& name) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height(), cx = w / 2, cy = h / 2, r = w * 0.26;
    if (name == "Exit")
        Badge(cr, w, h, Hex("#c0463c"));
    else if (name == "Reset")
        Badge(cr, w, h, Hex("#d08a2c"));
    else
        Badge(cr, w, h, Hex("#2f6f8f"));
    // Must follow Badge, which leaves its dark rim colour as the source; the glyphs are painted in
    // whatever is set here.
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new picture needs its own branch here, as the blue badge above accepts any name.
    if (name == "Exit")
        ExitGlyph(cr, cx, cy, r);
    else if (name == "Reset")
        ResetGlyph(cr, cx, cy, r);
    else if (name == "_SettingsCommon")
        Gear(cr, cx, cy, r * 1.05);
    else if (name == "_SettingsBoard")
        BoardGlyph(cr, cx, cy, r);
    else if (name == "_SettingsGame")
        GameGlyph(cr, cx, cy, r);
    else
        throw std::invalid_argument("no drawing for the button picture " + name);
}

}  // namespace artgen
