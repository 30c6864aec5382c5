// The card backs: a light rim around a coloured field that carries the
// pattern, with a fine frame line, the same shape as the faces.
#include <cmath>

#include "Art.h"

namespace artgen {

namespace {

void Lattice(cairo_t* cr, const BackStyle& b, double w, double h) {
    // Diagonal double lines crossing, a small diamond at each crossing.
    const double step = w * 0.12;
    SetColor(cr, b.ink, 0.75);
    cairo_set_line_width(cr, w * 0.008);
    // A line moves h sideways while it drops by h, so the right-leaning ones must begin as far
    // left as -h, and the left-leaning ones as far right as w + h, for the corners to be covered.
    for (double off = -h; off < w + h; off += step) {
        for (double d : {-w * 0.012, w * 0.012}) {
            cairo_move_to(cr, off + d, 0);
            cairo_line_to(cr, off + d + h, h);
            cairo_move_to(cr, off + d, 0);
            cairo_line_to(cr, off + d - h, h);
        }
    }
    // All the lines go into one stroke, so the 0.75 opacity is laid once and the crossings come
    // out no denser than the rest.
    cairo_stroke(cr);
    for (double y = 0; y < h + step; y += step / 2)
        for (double x = std::fmod(y / (step / 2), 2) < 1 ? 0 : step / 2; x < w + step; x += step) {
            cairo_move_to(cr, x, y - w * 0.022);
            cairo_line_to(cr, x + w * 0.022, y);
            cairo_line_to(cr, x, y + w * 0.022);
            cairo_line_to(cr, x - w * 0.022, y);
            cairo_close_path(cr);
        }
    SetColor(cr, b.trim);
    cairo_fill(cr);
}

// The vertical bands go down first and the horizontal ones over them. Both are translucent: where
// two cross, only 0.45 * 0.45, about 0.2, of the ground shows through, which gives the woven look.
void Tartan(cairo_t* cr, const BackStyle& b, double w, double h) {
    const double step = w * 0.2;
    const RGB dark = Darker(b.base, 0.35);
    for (double x = 0; x < w; x += step) {
        SetColor(cr, dark, 0.55);
        cairo_rectangle(cr, x + step * 0.3, 0, step * 0.4, h);
        cairo_fill(cr);
        // The line runs from 0.48 to 0.52 of the cell, the middle of a band that covers 0.3 to
        // 0.7.
        SetColor(cr, b.ink, 0.9);
        cairo_rectangle(cr, x + step * 0.48, 0, step * 0.04, h);
        cairo_fill(cr);
    }
    for (double y = 0; y < h; y += step) {
        SetColor(cr, dark, 0.55);
        cairo_rectangle(cr, 0, y + step * 0.3, w, step * 0.4);
        cairo_fill(cr);
        SetColor(cr, b.ink, 0.9);
        cairo_rectangle(cr, 0, y + step * 0.48, w, step * 0.04);
        cairo_fill(cr);
        SetColor(cr, b.trim, 0.5);
        cairo_rectangle(cr, 0, y + step * 0.1, w, step * 0.015);
        cairo_fill(cr);
    }
    // These thin lines have a loop of their own, after the horizontal bands, so that the bands
    // don't dull them.
    for (double x = 0; x < w; x += step) {
        SetColor(cr, b.trim, 0.5);
        cairo_rectangle(cr, x + step * 0.1, 0, step * 0.015, h);
        cairo_fill(cr);
    }
}

// The rows must be painted from the top down, each scale filled and outlined at once: rows are
// 0.75 r apart but a scale hangs r deep, so a row overlaps the lowest quarter radius of the one
// before it.
void Scales(cairo_t* cr, const BackStyle& b, double w, double h) {
    // Overlapping half circles, row over row, like the scales of a fish.
    const double r = w * 0.07;
    int row = 0;
    for (double y = -r; y < h + r; y += r * 0.75, ++row) {
        // Neighbours are 2 r apart, so a shift of r hangs each scale under the joint of two in the
        // row above.
        const double shift = row % 2 ? r : 0;
        for (double x = -2 * r + shift; x < w + 2 * r; x += 2 * r) {
            cairo_new_sub_path(cr);
            // With y growing downwards, the angles 0 to pi give the lower half of the circle;
            // closing the path adds the flat top edge.
            cairo_arc(cr, x, y, r, 0, M_PI);
            cairo_close_path(cr);
            SetColor(cr, Mix(b.base, b.ink, 0.18 + 0.06 * (row % 3)));
            cairo_fill_preserve(cr);
            SetColor(cr, b.ink, 0.9);
            cairo_set_line_width(cr, w * 0.007);
            cairo_stroke(cr);
        }
    }
}

// The petals are added to the current path and filled with it, so a caller must not leave an
// unfinished path behind. A petal reaches r from the centre, and the dot of 0.22 r hides the point
// where they meet.
void Rosette(cairo_t* cr, double cx, double cy, double r, int petals, RGB ink, RGB trim) {
    for (int i = 0; i < petals; ++i) {
        const double a = i * 2 * M_PI / petals;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, r * 0.35, -r * 0.3, r * 0.8, -r * 0.25, r, 0);
        cairo_curve_to(cr, r * 0.8, r * 0.25, r * 0.35, r * 0.3, 0, 0);
        // Restoring undoes the rotation but keeps the path, whose points were placed when they
        // were added. That lets one fill colour all the petals together.
        cairo_restore(cr);
    }
    SetColor(cr, ink, 0.9);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * M_PI);
    SetColor(cr, trim);
    cairo_fill(cr);
}

void Medallion(cairo_t* cr, const BackStyle& b, double w, double h) {
    // A fine all-over grid of small rosettes with a large one in the middle.
    const double step = w * 0.16;
    for (double y = step / 2; y < h; y += step)
        for (double x = step / 2; x < w; x += step)
            Rosette(cr, x, y, step * 0.32, 8, Mix(b.base, b.ink, 0.5), b.ink);
    // The disc is filled with the ground colour first, to clear the small rosettes from under the
    // large one.
    cairo_arc(cr, w / 2, h / 2, w * 0.3, 0, 2 * M_PI);
    SetColor(cr, b.base);
    cairo_fill_preserve(cr);
    SetColor(cr, b.trim);
    cairo_set_line_width(cr, w * 0.012);
    cairo_stroke(cr);
    // The source is still the trim colour set for the outer ring; only the line gets finer.
    cairo_arc(cr, w / 2, h / 2, w * 0.27, 0, 2 * M_PI);
    cairo_set_line_width(cr, w * 0.005);
    cairo_stroke(cr);
    Rosette(cr, w / 2, h / 2, w * 0.24, 12, b.ink, b.trim);
    Rosette(cr, w / 2, h / 2, w * 0.12, 6, b.trim, b.base);
}

// R is half the diagonal, so the spokes end level with the corners. The spider comes last and
// covers the place where they meet.
void Web(cairo_t* cr, const BackStyle& b, double w, double h) {
    // A spider's web spun from the middle, with the spider itself.
    const double cx = w / 2, cy = h / 2, R = std::hypot(w, h) / 2;
    const int spokes = 16;
    SetColor(cr, b.ink, 0.8);
    cairo_set_line_width(cr, w * 0.006);
    for (int i = 0; i < spokes; ++i) {
        const double a = i * 2 * M_PI / spokes;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * R, cy + std::sin(a) * R);
    }
    cairo_stroke(cr);
    for (double r = w * 0.08; r < R; r += w * 0.075) {
        for (int i = 0; i <= spokes; ++i) {
            const double a0 = i * 2 * M_PI / spokes, a1 = (i + 1) * 2 * M_PI / spokes;
            const double x0 = cx + std::cos(a0) * r, y0 = cy + std::sin(a0) * r;
            const double x1 = cx + std::cos(a1) * r, y1 = cy + std::sin(a1) * r;
            // Both control points sit at 0.9 r, halfway between two spokes, which pulls the thread
            // inwards: its middle lies at about 0.92 r.
            const double am = (a0 + a1) / 2, rm = r * 0.9;
            // Only the first piece needs a starting point, as each later one begins where the last
            // ended.
            if (i == 0) cairo_move_to(cr, x0, y0);
            cairo_curve_to(cr, cx + std::cos(am) * rm, cy + std::sin(am) * rm, cx + std::cos(am) * rm,
                           cy + std::sin(am) * rm, x1, y1);
        }
    }
    cairo_stroke(cr);
    // The spider.
    SetColor(cr, b.trim);
    cairo_set_line_width(cr, w * 0.012);
    for (int side = -1; side <= 1; side += 2)
        for (int leg = 0; leg < 4; ++leg) {
            // The legs leave at -50, -17, 16 and 49 degrees, negative being upwards, and side
            // mirrors them. The knee is 0.07 w higher than the foot, which bends the leg.
            const double a = (-50 + leg * 33) * M_PI / 180;
            const double kx = cx + side * std::cos(a) * w * 0.09, ky = cy + std::sin(a) * w * 0.07;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, kx, ky - w * 0.03);
            cairo_line_to(cr, cx + side * std::cos(a) * w * 0.15, ky + w * 0.04);
        }
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + w * 0.03);
    // The scale is undone before the fill, yet the body stays an oval, 0.044 w by 0.055 w in half
    // axes, since the path keeps its points.
    cairo_scale(cr, 0.8, 1);
    cairo_arc(cr, 0, 0, w * 0.055, 0, 2 * M_PI);
    cairo_restore(cr);
    // The head continues the body's path. The line joining them is traced out and back, so it
    // encloses nothing and one fill paints both.
    cairo_arc(cr, cx, cy - w * 0.04, w * 0.03, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The hexagons stand on a corner, which is why columns are r * sqrt(3) apart and rows 1.5 r.
// Drawing them at 0.86 of r leaves a gap of ground between them.
void Hexagons(cairo_t* cr, const BackStyle& b, double w, double h) {
    const double r = w * 0.065, dx = r * std::sqrt(3.0), dy = r * 1.5;
    int row = 0;
    for (double y = 0; y < h + r; y += dy, ++row)
        for (double x = (row % 2) * dx / 2; x < w + dx; x += dx) {
            for (int i = 0; i < 6; ++i) {
                const double a = M_PI / 6 + i * M_PI / 3;
                const double px = x + std::cos(a) * r * 0.86, py = y + std::sin(a) * r * 0.86;
                if (i == 0)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
            }
            cairo_close_path(cr);
            // The remainder is 0, 1 or 2, so the share of ink is 0.08, 0.20 or 0.32.
            SetColor(cr, Mix(b.base, b.ink, ((row + static_cast<int>(x / dx)) % 3) * 0.12 + 0.08));
            cairo_fill_preserve(cr);
            SetColor(cr, b.ink, 0.85);
            cairo_set_line_width(cr, w * 0.006);
            cairo_stroke(cr);
        }
}

// The circle is cut into 36 sectors of 10 degrees and every second one is filled. R is the whole
// diagonal, twice the way to a corner, so the straight outer edges of the rays stay out of sight.
void Rays(cairo_t* cr, const BackStyle& b, double w, double h) {
    const double cx = w / 2, cy = h / 2, R = std::hypot(w, h);
    const int rays = 36;
    for (int i = 0; i < rays; i += 2) {
        const double a0 = i * 2 * M_PI / rays, a1 = (i + 1) * 2 * M_PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * R, cy + std::sin(a0) * R);
        cairo_line_to(cr, cx + std::cos(a1) * R, cy + std::sin(a1) * R);
        cairo_close_path(cr);
    }
    SetColor(cr, b.ink, 0.35);
    cairo_fill(cr);
    // The innermost ring is also a filled disc: it hides the point where the rays meet and gives
    // the spade a plain ground.
    for (int ring = 0; ring < 3; ++ring) {
        cairo_arc(cr, cx, cy, w * (0.16 + ring * 0.05), 0, 2 * M_PI);
        SetColor(cr, ring == 0 ? b.base : b.trim, ring == 0 ? 1.0 : 0.7);
        if (ring == 0) {
            cairo_fill_preserve(cr);
            SetColor(cr, b.trim);
        }
        cairo_set_line_width(cr, w * 0.008);
        cairo_stroke(cr);
    }
    SetColor(cr, b.trim);
    DrawSuit(cr, Suit::Spades, cx, cy, w * 0.16);
}

void Deco(cairo_t* cr, const BackStyle& b, double w, double h) {
    // Nested arches fanning up from the bottom of each cell, with gold lines.
    const double step = w * 0.2;
    SetColor(cr, b.ink, 0.9);
    cairo_set_line_width(cr, w * 0.006);
    // Arches rise above their own y, so rows that start below the bottom edge are still needed to
    // fill it.
    for (double y = 0; y < h + step; y += step / 2) {
        const double shift = std::fmod(y / (step / 2), 2) < 1 ? 0 : step / 2;
        for (double x = -step + shift; x < w + step; x += step)
            for (int k = 1; k <= 4; ++k) {
                // Without a new sub-path, cairo would draw a straight line from the end of one
                // arch to the start of the next.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, step * 0.5 * k / 4, M_PI, 2 * M_PI);
            }
    }
    cairo_stroke(cr);
    RoundedRect(cr, w * 0.26, h * 0.36, w * 0.48, h * 0.28, w * 0.04);
    SetColor(cr, b.base);
    cairo_fill_preserve(cr);
    SetColor(cr, b.trim);
    cairo_set_line_width(cr, w * 0.01);
    cairo_stroke(cr);
    SetColor(cr, b.trim);
    DrawSuit(cr, Suit::Spades, w * 0.5, h * 0.5, w * 0.17);
}

}  // namespace

// The patterns measure by w and h alone and may draw past the edges: the clip set here trims them
// to the coloured field. They also change colour and line width freely, as the saved state is
// restored afterwards.
void DrawBack(Canvas& canvas, const BackStyle& b) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const double r = CardRadius(w);
    // The inset of 1 is half the line width, so the outline just touches the canvas edge without
    // being cut.
    RoundedRect(cr, 1, 1, w - 2, h - 2, r);
    SetColor(cr, Hex("#fbfbf8"));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex("#8d8d8d"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    const double m = w * 0.06;
    cairo_save(cr);
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r * 0.6);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, h * 0.6);
    const RGB lit = Lighter(b.base, 0.12), dim = Darker(b.base, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dim.r, dim.g, dim.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the gradient, so this one can be released at once.
    cairo_pattern_destroy(g);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (b.pattern) {
        case BackPattern::Lattice:
            Lattice(cr, b, w, h);
            break;
        case BackPattern::Tartan:
            Tartan(cr, b, w, h);
            break;
        case BackPattern::Scales:
            Scales(cr, b, w, h);
            break;
        case BackPattern::Medallion:
            Medallion(cr, b, w, h);
            break;
        case BackPattern::Web:
            Web(cr, b, w, h);
            break;
        case BackPattern::Hexagons:
            Hexagons(cr, b, w, h);
            break;
        case BackPattern::Rays:
            Rays(cr, b, w, h);
            break;
        case BackPattern::Deco:
            Deco(cr, b, w, h);
            break;
    }
    cairo_restore(cr);
    // Clipping used up the first path, so the shape is built again. It is stroked after the
    // restore, or the clip would cut off the outer half of the line.
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r * 0.6);
    SetColor(cr, Darker(b.base, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, m + w * 0.025, m + w * 0.025, w - 2 * m - w * 0.05, h - 2 * m - w * 0.05, r * 0.45);
    SetColor(cr, b.trim, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace artgen
