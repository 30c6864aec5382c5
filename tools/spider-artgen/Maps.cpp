// The adventure map pictures: a landscape seen from above, over which the
// game draws its points and the ways between them. Four seasons of country:
// a meadow, a coast, a winter forest and an autumn wood.
#include <cmath>

#include "Art.h"

namespace artgen {

namespace {

// Paints a map picture from back to front: ground, patches, sea or river, pond, trees, snow, then
// a vignette and grain over it all. LandFor turns the theme into a Land, whose colours and two
// switches steer DrawMap and Tree. One Grain supplies the random numbers for DrawMap, Blob and
// Tree in turn, so adding, dropping or moving a draw changes everything placed after it. Blob only
// builds a path, which its caller must colour and fill.
struct Land {
    RGB ground, groundDark, patch, tree, treeDark, trunk, water, waterLight, path;
    bool snow = false;
    double waterShare = 0;  // the sea's share of the picture's width, along its left edge
};

Land LandFor(MapTheme theme) {
    switch (theme) {
        case MapTheme::Meadow:
            // The values go by position, in the order the fields of Land are declared, so moving a
            // field there silently swaps colours in every theme.
            return {Hex("#8cc26b"),
                    Hex("#5f9a48"),
                    Hex("#a6d47f"),
                    Hex("#3f8a43"),
                    Hex("#2a6530"),
                    Hex("#6b4a2b"),
                    Hex("#4a9ad4"),
                    Hex("#8cc8ef"),
                    Hex("#e6d6a3"),
                    false,
                    0};
        // The one theme with a waterShare above zero, which makes DrawMap paint a sea in place of
        // the river.
        case MapTheme::Coast:
            return {Hex("#e8d9a8"),
                    Hex("#cdb97f"),
                    Hex("#9cc46f"),
                    Hex("#4f9a4a"),
                    Hex("#33703a"),
                    Hex("#6b4a2b"),
                    Hex("#2f7fc1"),
                    Hex("#7fc0ea"),
                    Hex("#f4ead0"),
                    false,
                    0.3};
        // The one theme with snow set: it puts white caps on the conifers and flecks over the
        // finished land.
        case MapTheme::Winter:
            return {Hex("#eef4f8"),
                    Hex("#c7d6e2"),
                    Hex("#ffffff"),
                    Hex("#3d6b5a"),
                    Hex("#294d41"),
                    Hex("#5a4632"),
                    Hex("#8fb9d6"),
                    Hex("#cfe5f3"),
                    Hex("#d6e1ea"),
                    true,
                    0};
        case MapTheme::Autumn:
            return {Hex("#c9b46a"),
                    Hex("#a48d4a"),
                    Hex("#d8c27c"),
                    Hex("#d2702a"),
                    Hex("#a4481c"),
                    Hex("#5e3f25"),
                    Hex("#4f8bb0"),
                    Hex("#93c2dd"),
                    Hex("#ead9a6"),
                    false,
                    0};
    }
    return {};
}

void Blob(cairo_t* cr, Grain& g, double cx, double cy, double r) {
    const int n = 9;
    double px[n], py[n];
    for (int i = 0; i < n; ++i) {
        // Each corner gets its own radius: a draw of 0.5 gives 0.95 r. The 0.8 on y below flattens
        // the shape, as ground seen at a slant.
        const double a = i * 2 * M_PI / n, rr = r * (0.75 + g.Uniform() * 0.4);
        px[i] = cx + std::cos(a) * rr;
        py[i] = cy + std::sin(a) * rr * 0.8;
    }
    cairo_move_to(cr, (px[0] + px[n - 1]) / 2, (py[0] + py[n - 1]) / 2);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // Both control points sit on the corner and the curve ends halfway to the next one.
        // Neighbouring curves thus meet along the same straight line, and the outline has no
        // kinks.
        cairo_curve_to(cr, px[i], py[i], px[i], py[i], (px[i] + px[j]) / 2, (py[i] + py[j]) / 2);
    }
    cairo_close_path(cr);
}

void Tree(cairo_t* cr, const Land& land, Grain& g, double x, double y, double s, bool conifer) {
    // The shadow, then the crown seen from above and a little from the side.
    cairo_save(cr);
    cairo_translate(cr, x + s * 0.25, y + s * 0.35);
    // The squeeze applies while the arc is added and stays in the path after the restore, so the
    // fill gives a flat ellipse.
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, s * 0.55, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    if (conifer) {
        for (int tier = 0; tier < 3; ++tier) {
            // Tiers go from the top down, each wider and 0.32 s lower. As a tier is 0.45 s high,
            // it overlaps the foot of the one above by 0.13 s.
            const double ty = y - s * 0.5 + tier * s * 0.32, tw = s * (0.35 + tier * 0.16);
            cairo_move_to(cr, x, ty - s * 0.3);
            cairo_line_to(cr, x + tw, ty + s * 0.15);
            cairo_line_to(cr, x - tw, ty + s * 0.15);
            cairo_close_path(cr);
            SetColor(cr, tier % 2 ? land.treeDark : land.tree);
            cairo_fill(cr);
            if (land.snow) {
                cairo_move_to(cr, x, ty - s * 0.3);
                // The cap follows the slope of the tier: 0.2 s below the tip the triangle is 0.2 /
                // 0.45, about 0.44, of its full width.
                cairo_line_to(cr, x + tw * 0.45, ty - s * 0.1);
                cairo_line_to(cr, x - tw * 0.45, ty - s * 0.1);
                cairo_close_path(cr);
                SetColor(cr, Hex("#ffffff"), 0.9);
                cairo_fill(cr);
            }
        }
        // A conifer takes no random numbers, a leafy tree takes 19: nine for each Blob and one for
        // the mix of its colour.
        return;
    }
    cairo_rectangle(cr, x - s * 0.06, y, s * 0.12, s * 0.35);
    SetColor(cr, land.trunk);
    cairo_fill(cr);
    Blob(cr, g, x, y - s * 0.1, s * 0.5);
    SetColor(cr, Mix(land.tree, land.treeDark, g.Uniform() * 0.6));
    cairo_fill(cr);
    Blob(cr, g, x - s * 0.12, y - s * 0.25, s * 0.25);
    SetColor(cr, Lighter(land.tree, 0.2), 0.8);
    cairo_fill(cr);
}

}  // namespace

void DrawMap(Canvas& canvas, const MapStyle& map, int index) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // Lengths are given for a picture whose shorter side is 720 px. At 1080 by 1920 u is 1.5, and
    // the river's 44 units become 66 px.
    const double u = std::min(w, h) / 720.0;
    const Land land = LandFor(map.theme);
    const bool portrait = h > w;
    // Steps of 7 leave room for the orientation's 1, so no two pictures share a seed: index 1
    // gives 4249 wide and 4250 tall.
    Grain g(4242 + static_cast<uint64_t>(index) * 7 + (portrait ? 1 : 0));

    SetColor(cr, land.ground);
    cairo_paint(cr);
    // Patches of lighter and darker ground.
    for (int i = 0; i < 40; ++i) {
        Blob(cr, g, g.Uniform() * w, g.Uniform() * h, (40 + g.Uniform() * 90) * u);
        SetColor(cr, g.Uniform() < 0.5 ? land.patch : land.groundDark, 0.35);
        cairo_fill(cr);
    }

    // The sea along one edge, with its light shallows.
    if (land.waterShare > 0) {
        const double edge = w * land.waterShare;
        // Only the shoreline moves with offset. It uses no random numbers, so both calls trace the
        // same waves and leave a light band 12 units wide.
        auto shore = [&](double offset) {
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, edge + offset, 0);
            for (double y = 0; y <= h; y += 60 * u)
                cairo_line_to(cr, edge + offset + std::sin(y / (140 * u) + 1.3) * 40 * u, y);
            cairo_line_to(cr, 0, h);
            cairo_close_path(cr);
        };
        shore(12 * u);
        SetColor(cr, land.waterLight);
        cairo_fill(cr);
        shore(0);
        SetColor(cr, land.water);
        cairo_fill(cr);
        cairo_set_line_width(cr, 2 * u);
        for (int i = 0; i < 30; ++i) {
            const double x = g.Uniform() * edge * 0.85, y = g.Uniform() * h;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 6 * u, y - 4 * u, x + 12 * u, y - 4 * u, x + 18 * u, y);
            SetColor(cr, land.waterLight, 0.7);
            cairo_stroke(cr);
        }
    } else {
        // A river winding down the picture.
        const double x0 = w * (0.65 + 0.1 * (index % 2));
        auto river = [&](double width) {
            // Starts above the picture, and the loop runs on past h, so the cut ends of the line
            // stay out of sight.
            cairo_move_to(cr, x0, -10);
            for (double y = 0; y <= h + 60 * u; y += 60 * u)
                cairo_line_to(cr, x0 + std::sin(y / (180 * u)) * 70 * u, y);
            cairo_set_line_width(cr, width);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        };
        SetColor(cr, land.waterLight);
        // The wide light line goes first; the narrower one on top leaves a bank of 7 units on
        // either side.
        river(44 * u);
        SetColor(cr, land.water);
        river(30 * u);
    }

    // A pond or a frozen lake.
    if (map.theme != MapTheme::Coast) {
        Blob(cr, g, w * 0.22, h * 0.7, 70 * u);
        SetColor(cr, land.waterLight);
        cairo_fill(cr);
        // A second Blob with draws of its own, not a smaller copy, so the rim varies in width.
        Blob(cr, g, w * 0.22, h * 0.7, 55 * u);
        SetColor(cr, land.water);
        cairo_fill(cr);
    }

    // Woods in clusters, kept off the middle band where the ways run thickest.
    const bool conifers = map.theme == MapTheme::Winter;
    for (int cluster = 0; cluster < 9; ++cluster) {
        const double cx = g.Uniform() * w, cy = g.Uniform() * h;
        // Tests the cluster's centre only; 40 units is as far as the shoreline swings out. A
        // skipped cluster has used two draws and is not replaced.
        if (land.waterShare > 0 && cx < w * land.waterShare + 40 * u) continue;
        for (int i = 0; i < 10; ++i) {
            const double x = cx + (g.Uniform() - 0.5) * 150 * u, y = cy + (g.Uniform() - 0.5) * 110 * u;
            // In winter the || stops before Uniform is called, so no number is drawn for the kind
            // of tree.
            Tree(cr, land, g, x, y, (22 + g.Uniform() * 12) * u, conifers || g.Uniform() < 0.15);
        }
    }
    if (land.snow) {
        for (int i = 0; i < 400; ++i) {
            cairo_arc(cr, g.Uniform() * w, g.Uniform() * h, (0.8 + g.Uniform() * 1.6) * u, 0, 2 * M_PI);
            SetColor(cr, Hex("#ffffff"), 0.8);
            cairo_fill(cr);
        }
    }
    Vignette(cr, w, h, 0.25);
    // Seeded apart from g, so changes to the landscape's draws leave the seed of this grain as it
    // is.
    AddGrain(canvas, 3, 99 + static_cast<uint64_t>(index));
}

}  // namespace artgen
