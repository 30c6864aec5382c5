// The application icon: a king of spades fanned over a card of hearts on green
// felt, a web in the corner and a spider let down from it on its thread. The
// drawing is all vector, so the same strokes give the PNG sizes and the
// scalable SVG; the small sizes keep only what still reads: at 16 and 24 px a
// single upright card with a big spade.
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "Art.h"

namespace artgen {

namespace {

void Felt(cairo_t* cr, double s) {
    RoundedRect(cr, 0, 0, s, s, s * 0.2);
    cairo_pattern_t* g = cairo_pattern_create_radial(s * 0.5, s * 0.42, 0, s * 0.5, s * 0.42, s * 0.78);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.18, 0.58, 0.34);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.26, 0.15);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Spokes and rings of a quarter web round the top right corner.
void Web(cairo_t* cr, double s) {
    cairo_save(cr);
    RoundedRect(cr, 0, 0, s, s, s * 0.2);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_set_line_width(cr, std::max(1.0, s / 128));
    for (int i = 0; i <= 6; ++i) {
        const double a = i * (M_PI / 2) / 6;
        cairo_move_to(cr, s, 0);
        cairo_line_to(cr, s - std::cos(a) * s * 0.55, std::sin(a) * s * 0.55);
    }
    for (double r = s * 0.13; r < s * 0.55; r += s * 0.1) {
        // Each ring sags a little between the spokes, as silk does.
        for (int i = 0; i < 6; ++i) {
            const double a0 = i * (M_PI / 2) / 6, a1 = (i + 1) * (M_PI / 2) / 6, am = (a0 + a1) / 2;
            const double sag = r * 0.9;
            cairo_move_to(cr, s - std::cos(a0) * r, std::sin(a0) * r);
            cairo_curve_to(cr, s - std::cos(am) * sag, std::sin(am) * sag, s - std::cos(am) * sag,
                           std::sin(am) * sag, s - std::cos(a1) * r, std::sin(a1) * r);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A small black spider hanging on its thread from the web.
void Spider(cairo_t* cr, double s) {
    const double x = s * 0.87, y = s * 0.24, body = s * 0.04;
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, std::max(1.0, s / 200));
    cairo_move_to(cr, x, s * 0.04);
    cairo_line_to(cr, x, y - body);
    cairo_stroke(cr);

    SetColor(cr, Hex("#141414"));
    cairo_set_line_width(cr, std::max(1.0, s / 110));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) {
            // Four legs a side: knee out and up, foot down and out.
            const double lift = (i - 1.5) * body * 0.7;
            cairo_move_to(cr, x, y + lift * 0.5);
            cairo_line_to(cr, x + side * body * 1.5, y + lift - body * 0.9);
            cairo_line_to(cr, x + side * body * 2.3, y + lift * 1.4 + body * 0.6);
        }
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x, y - body * 0.55, body * 0.55, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y + body * 0.45);
    cairo_scale(cr, 0.85, 1.0);
    cairo_arc(cr, 0, 0, body, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// One card centred on (cx, cy), turned by angle, w wide; its pip fills most of it.
void Card(cairo_t* cr, double s, double cx, double cy, double w, double angle, Suit suit, RGB ink,
          const char* rank) {
    const double h = w * 1.4, r = w * 0.11;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -w / 2 + s * 0.012, -h / 2 + s * 0.02, w, h, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    RoundedRect(cr, -w / 2, -h / 2, w, h, r);
    SetColor(cr, Hex("#fdfdfb"));
    if (s >= 32) {
        // An edge only where it is more than a blur of grey.
        cairo_fill_preserve(cr);
        SetColor(cr, Hex("#8a8a86"));
        cairo_set_line_width(cr, std::max(1.0, s / 110));
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    SetColor(cr, ink);
    DrawSuit(cr, suit, 0, h * 0.04, w * (s >= 32 ? 0.66 : 0.74));
    if (rank) {
        // The corner index: rank and a small pip under it.
        DrawTextCentered(cr, Font::SansBold, rank, -w * 0.3, -h * 0.36, h * 0.1);
        DrawSuit(cr, suit, -w * 0.3, -h * 0.21, h * 0.1);
    }
    cairo_restore(cr);
}

void DrawIconOn(cairo_t* cr, double s) {
    Felt(cr, s);
    const RGB black = Hex("#1c1c1e"), red = Hex("#c4122f");
    if (s < 32) {
        // Too small for two cards: one, upright, as large as the felt allows.
        Card(cr, s, s * 0.5, s * 0.5, s * 0.6, 0, Suit::Spades, black, nullptr);
        return;
    }
    if (s >= 48) Web(cr, s);
    const bool ranks = s >= 64;
    Card(cr, s, s * 0.36, s * 0.58, s * 0.44, -0.3, Suit::Hearts, red, ranks ? "A" : nullptr);
    Card(cr, s, s * 0.56, s * 0.6, s * 0.44, 0.12, Suit::Spades, black, ranks ? "K" : nullptr);
    if (s >= 128) Spider(cr, s);
}

}  // namespace

void DrawIcon(Canvas& canvas) { DrawIconOn(canvas.cr(), canvas.width()); }

void WriteIconSvg(const std::string& path) {
    constexpr double kSide = 256;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSide, kSide);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    DrawIconOn(cr, kSide);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t written = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || written != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path + ": " +
                                 cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : written));
}

}  // namespace artgen
