// The table backgrounds: a lit centre fading to a darker edge, a faint
// pattern and a fine grain. Everything is kept low in contrast so the cards
// stand out; the pattern only gives the cloth or wood some life.
#include <cmath>

#include "Art.h"

namespace artgen {

namespace {

// The pattern's ink: lighter on dark tables, darker on light ones.
void PatternInk(cairo_t* cr, const TableStyle& t, double alpha) {
    // Black gets four fifths of the strength asked for: 0.05 becomes 0.04.
    if (t.isDark)
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    else
        cairo_set_source_rgba(cr, 0, 0, 0, alpha * 0.8);
}

// Lengths are multiples of u, so a picture with a short side of 1440 has u = 2 and looks like the
// 720 one at twice the size. Most cases gather their shapes into one path and paint it once, so
// that overlapping translucent lines do not add up to darker spots.
void Pattern(cairo_t* cr, const TableStyle& t, double w, double h, uint64_t seed) {
    const double u = std::min(w, h) / 720.0;  // pattern unit, the same on both orientations
    cairo_set_line_width(cr, 1.5 * u);
    switch (t.pattern) {
        case TablePattern::Felt:
            break;  // the grain alone
        case TablePattern::Linen: {
            PatternInk(cr, t, 0.05);
            // The two thread directions are filled separately, so unlike the other line patterns
            // the crossings carry both layers, as a weave does. Threads of 1.2 in a step of 4
            // cover 30% each way.
            for (double y = 0; y < h; y += 4 * u) {
                cairo_rectangle(cr, 0, y, w, 1.2 * u);
            }
            cairo_fill(cr);
            PatternInk(cr, t, 0.035);
            for (double x = 0; x < w; x += 4 * u) cairo_rectangle(cr, x, 0, 1.2 * u, h);
            cairo_fill(cr);
            break;
        }
        case TablePattern::Diagonal: {
            PatternInk(cr, t, 0.05);
            // Each line moves h to the right on its way down, so the first has to start at -h to
            // reach the bottom left corner.
            for (double off = -h; off < w; off += 18 * u) {
                cairo_move_to(cr, off, 0);
                cairo_line_to(cr, off + h, h);
            }
            cairo_stroke(cr);
            break;
        }
        case TablePattern::Dots: {
            PatternInk(cr, t, 0.07);
            int row = 0;
            // Odd rows shift by half the 30-unit step, which sets the dots in a staggered grid.
            // The loops overrun the picture so that dots cut by the edge are still drawn.
            for (double y = 0; y < h + 30 * u; y += 15 * u, ++row)
                for (double x = (row % 2) * 15 * u; x < w + 30 * u; x += 30 * u) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, 2.6 * u, 0, 2 * M_PI);
                }
            cairo_fill(cr);
            break;
        }
        case TablePattern::Waves: {
            PatternInk(cr, t, 0.06);
            cairo_set_line_width(cr, 2 * u);
            for (double y = -20 * u; y < h + 20 * u; y += 22 * u) {
                cairo_move_to(cr, 0, y);
                // One curve is one full wave. Its control points lie 7 units above and below the
                // line, which swings the curve only about 2 units, and the slopes match where two
                // waves meet.
                for (double x = 0; x < w + 40 * u; x += 40 * u)
                    cairo_curve_to(cr, x + 10 * u, y - 7 * u, x + 30 * u, y + 7 * u, x + 40 * u, y);
            }
            cairo_stroke(cr);
            break;
        }
        case TablePattern::Lattice: {
            PatternInk(cr, t, 0.055);
            // Both directions start from the same points on the top edge. The lines leaning left
            // need starts as far as w + h to fill the bottom right corner.
            for (double off = -h; off < w + h; off += 40 * u) {
                cairo_move_to(cr, off, 0);
                cairo_line_to(cr, off + h, h);
                cairo_move_to(cr, off, 0);
                cairo_line_to(cr, off - h, h);
            }
            cairo_stroke(cr);
            break;
        }
        case TablePattern::Hexagons: {
            PatternInk(cr, t, 0.05);
            // Hexagons standing on a corner are sqrt(3) * r wide and their rows lie 1.5 * r apart;
            // with odd rows moved by half a width they share their sides without gaps.
            const double r = 22 * u, dx = r * std::sqrt(3.0), dy = r * 1.5;
            int row = 0;
            for (double y = 0; y < h + r; y += dy, ++row)
                for (double x = (row % 2) * dx / 2; x < w + dx; x += dx) {
                    for (int i = 0; i < 6; ++i) {
                        // Starting at 30 degrees puts corners at the top and bottom, which the row
                        // spacing above depends on.
                        const double a = M_PI / 6 + i * M_PI / 3;
                        if (i == 0)
                            cairo_move_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
                        else
                            cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
                    }
                    cairo_close_path(cr);
                }
            cairo_stroke(cr);
            break;
        }
        case TablePattern::Quatrefoil: {
            PatternInk(cr, t, 0.05);
            // The four circles have a radius equal to their distance from the middle, 0.17 of the
            // tile, so all pass through it. The figure reaches 0.34 of the tile each way and stays
            // clear of its neighbours.
            const double s = 44 * u;
            for (double y = 0; y < h + s; y += s)
                for (double x = 0; x < w + s; x += s)
                    for (int i = 0; i < 4; ++i) {
                        const double a = i * M_PI / 2;
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, x + std::cos(a) * s * 0.17, y + std::sin(a) * s * 0.17, s * 0.17, 0,
                                  2 * M_PI);
                    }
            cairo_stroke(cr);
            break;
        }
        case TablePattern::Stars: {
            Grain g(seed);
            // One star for each 1400 square units: 1280 by 720 gives 658. Each has its own
            // strength and so is filled alone. Adding or reordering draws from g changes the whole
            // sky.
            for (int i = 0; i < static_cast<int>(w * h / (1400 * u * u)); ++i) {
                const double x = g.Uniform() * w, y = g.Uniform() * h, r = (0.5 + g.Uniform() * 1.3) * u;
                cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + g.Uniform() * 0.18);
                cairo_arc(cr, x, y, r, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        }
        case TablePattern::Stripes: {
            PatternInk(cr, t, 0.04);
            for (double x = 0; x < w; x += 36 * u) cairo_rectangle(cr, x, 0, 18 * u, h);
            cairo_fill(cr);
            break;
        }
        case TablePattern::Grid: {
            PatternInk(cr, t, 0.05);
            cairo_set_line_width(cr, 1 * u);
            for (double x = 0; x < w; x += 24 * u) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x, h);
            }
            for (double y = 0; y < h; y += 24 * u) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, w, y);
            }
            cairo_stroke(cr);
            break;
        }
        case TablePattern::Wood: {
            // Planks with a wavering grain.
            Grain g(seed);
            const double plank = 120 * u;
            for (double x = 0; x < w; x += plank) {
                // Each plank gets its own shade, between 0.05 and 0.12, and then a dark seam along
                // its left side.
                cairo_set_source_rgba(cr, 0, 0, 0, 0.05 + g.Uniform() * 0.07);
                cairo_rectangle(cr, x, 0, plank, h);
                cairo_fill(cr);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
                cairo_rectangle(cr, x, 0, 2 * u, h);
                cairo_fill(cr);
                for (int k = 0; k < 9; ++k) {
                    const double gx = x + g.Uniform() * plank, phase = g.Uniform() * 6;
                    cairo_move_to(cr, gx, 0);
                    // The sine has a wavelength of about 565 units, sampled every 20, so the
                    // straight pieces read as a slow bend. The phase keeps neighbouring lines from
                    // swaying together.
                    for (double y = 0; y <= h; y += 20 * u)
                        cairo_line_to(cr, gx + std::sin(y / (90 * u) + phase) * 5 * u, y);
                    // Strength and width differ from line to line, so each one is stroked before
                    // the next begins.
                    cairo_set_source_rgba(cr, 0, 0, 0, 0.06 + g.Uniform() * 0.06);
                    cairo_set_line_width(cr, (1 + g.Uniform() * 2) * u);
                    cairo_stroke(cr);
                }
            }
            break;
        }
        case TablePattern::Web: {
            // A faint web spun from one corner.
            PatternInk(cr, t, 0.07);
            // The full diagonal, the farthest any point lies from the top left corner where the
            // web starts. The 13 spokes are 7.5 degrees apart.
            const double R = std::hypot(w, h);
            for (int i = 0; i <= 12; ++i) {
                const double a = i * (M_PI / 2) / 12;
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, std::cos(a) * R, std::sin(a) * R);
            }
            // The rings spread as they go out, by 60 units at first and nearly 120 at the far
            // corner. On 960 by 720, where R is 1200, they begin at 60, 123 and about 189.
            for (double r = 60 * u; r < R; r += 60 * u * (1 + r / R)) {
                cairo_move_to(cr, r, 0);
                for (int i = 1; i <= 12; ++i) {
                    const double a0 = (i - 1) * (M_PI / 2) / 12, a1 = i * (M_PI / 2) / 12, am = (a0 + a1) / 2;
                    // Both control points sit at 0.93 of the radius midway between two spokes, so
                    // the thread sags towards the corner, to about 0.95 of the radius.
                    cairo_curve_to(cr, std::cos(am) * r * 0.93, std::sin(am) * r * 0.93,
                                   std::cos(am) * r * 0.93, std::sin(am) * r * 0.93, std::cos(a1) * r,
                                   std::sin(a1) * r);
                }
            }
            cairo_stroke(cr);
            break;
        }
    }
}

}  // namespace

// The order matters: the opaque gradient covers whatever was there, the pattern and vignette are
// blended over it, and the grain comes last because it edits finished pixels. The index only seeds
// the generators, so tables that share a pattern still differ while a repeated run gives the same
// picture.
void DrawTable(Canvas& canvas, const TableStyle& t, int index) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    const double R = std::hypot(w, h) / 2;
    // The light sits slightly above the middle. Points farther than R, such as the bottom corners,
    // keep the edge colour.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, R);
    cairo_pattern_add_color_stop_rgb(g, 0, t.centre.r, t.centre.g, t.centre.b);
    // At 55% of the way out only 45% of the edge colour is mixed in, so the centre stays bright
    // longer: from 0.5 to 0.1 this stop is 0.32, where an even fade would have 0.28.
    const RGB mid = Mix(t.centre, t.edge, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.55, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(g, 1, t.edge.r, t.edge.g, t.edge.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    Pattern(cr, t, w, h, 1000 + static_cast<uint64_t>(index));
    Vignette(cr, w, h, t.isDark ? 0.22 : 0.1);
    // Felt has no drawn pattern, so it gets a stronger grain.
    AddGrain(canvas, t.pattern == TablePattern::Felt ? 5 : 3, 77 + static_cast<uint64_t>(index));
}

}  // namespace artgen
