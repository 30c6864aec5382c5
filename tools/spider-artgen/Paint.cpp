/*
 * Turns colours, shapes and text into cairo calls on a Canvas and writes the result out as a PNG.
 * OpenFonts must have filled the shared font set before text is measured or drawn; both text
 * functions then size their font through CapShare, so a measured width matches the drawn one.
 * RoundedRect and VerticalGradient only leave a path or a source on the context, and the caller
 * fills or strokes. AddGrain bypasses the context and edits the surface's pixels, so it affects
 * only what was drawn before it.
 */
#include "Paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace artgen {

// ------------------------------------------------------------------ colours

RGB Hex(const char* text) {
    std::string s(text);
    if (s.size() != 7 || s[0] != '#') throw std::invalid_argument("bad colour " + s);
    // Two hex digits become a share of 255: in "#c4122f", part(1) reads "c4", 196, and gives about
    // 0.769.
    auto part = [&](int at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0; };
    return {part(1), part(3), part(5)};
}

// t is not clamped, so a value outside 0..1 runs past the two colours.
RGB Mix(RGB a, RGB b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
RGB Lighter(RGB c, double t) { return Mix(c, {1, 1, 1}, t); }
RGB Darker(RGB c, double t) { return Mix(c, {0, 0, 0}, t); }

void SetColor(cairo_t* cr, RGB c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// ------------------------------------------------------------------ canvas

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Cairo returns an error surface rather than null, so a failed size shows only in the status.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " picture");
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::WritePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Cairo errors stick to the context, so this one check covers every drawing call made before
    // it.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(path + ": drawing failed: " + cairo_status_to_string(cairo_status(cr_)));
    const cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(st));
}

// ------------------------------------------------------------------ shapes

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Corners may not overlap: a 10 by 40 box asked for radius 8 gets 5, which makes its short
    // ends half circles.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to a current point left by
    // earlier drawing. The existing path is kept, not cleared.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, RGB top, RGB bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can go at once.
    cairo_pattern_destroy(p);
}

// ------------------------------------------------------------------ fonts

namespace {

struct FontSet {
    FT_Library library = nullptr;
    std::array<FT_Face, 5> faces{};
    std::array<cairo_font_face_t*, 5> cairoFaces{};
};

FontSet& Fonts() {
    static FontSet set;
    return set;
}

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// The order must match enum Font, whose value indexes this list and both arrays of FontSet.
const char* kFontFiles[] = {"DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSans.ttf",
                            "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf"};

}  // namespace

bool OpenFonts(std::string& error) {
    FontSet& set = Fonts();
    if (set.library) return true;
    if (FT_Init_FreeType(&set.library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    for (size_t i = 0; i < set.faces.size(); ++i) {
        const std::string path = std::string(kFontDir) + kFontFiles[i];
        if (FT_New_Face(set.library, path.c_str(), 0, &set.faces[i]) != 0) {
            error = "cannot open the font " + path + " (Debian package fonts-dejavu-core)";
            return false;
        }
        // Cairo does not take over the FreeType face, which must stay open as long as the cairo
        // face is in use; the static set keeps both.
        set.cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(set.faces[i], 0);
    }
    return true;
}

cairo_font_face_t* FontFace(Font font) { return Fonts().cairoFaces[static_cast<int>(font)]; }

namespace {
// The capital height of a face as a share of its em size, measured on "H".
double CapShare(cairo_t* cr, Font font) {
    cairo_save(cr);
    cairo_set_font_face(cr, FontFace(font));
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    cairo_restore(cr);
    return e.height / 100.0;
}
}  // namespace

double TextInkWidth(cairo_t* cr, Font font, const std::string& text, double capHeight) {
    cairo_save(cr);
    cairo_set_font_face(cr, FontFace(font));
    cairo_set_font_size(cr, capHeight / CapShare(cr, font));
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    return e.width;
}

double DrawTextCentered(cairo_t* cr, Font font, const std::string& text, double cx, double cy,
                        double capHeight) {
    cairo_save(cr);
    cairo_set_font_face(cr, FontFace(font));
    // If "H" is 73 units high at size 100, the share is 0.73, and a capital height of 20 needs
    // size 27.4.
    cairo_set_font_size(cr, capHeight / CapShare(cr, font));
    cairo_text_extents_t e;
    // The bearings lead from the pen origin to the ink's top left corner. For ink 20 high with
    // y_bearing -20 and cy 50, the baseline lands at 50 - 10 + 20 = 60 and the ink spans 40 to 60.
    cairo_text_extents(cr, text.c_str(), &e);
    // The ink box is centred, so letters with and without descenders line up
    // by their middles, as indexes of cards do.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
    return e.width;
}

// ------------------------------------------------------------------ grain

uint64_t Grain::Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits fill a double's precision exactly; dividing by 2^53 keeps the result below 1.
double Grain::Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }

void AddGrain(Canvas& canvas, double amount, uint64_t seed, int tile) {
    cairo_surface_t* s = canvas.surface();
    // Pending drawing must reach the memory before it is read directly, and the mark_dirty at the
    // end tells cairo that the pixels changed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    Grain g(seed);
    std::vector<int> offsets(static_cast<size_t>(tile * tile));
    for (int& o : offsets) {
        // Most pixels stay as they are; a few are nudged a step lighter or
        // darker, which reads as the fibres of cloth without costing much room.
        const double u = g.Uniform();
        // With amount 5, about 18% of the pixels darken by 2 to 5 steps, 18% lighten likewise and
        // 64% stay.
        o = u < 0.18   ? -static_cast<int>(std::lround(amount * (0.4 + g.Uniform() * 0.6)))
            : u < 0.36 ? static_cast<int>(std::lround(amount * (0.4 + g.Uniform() * 0.6)))
                       : 0;
    }
    for (int y = 0; y < canvas.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        // The tile repeats both ways: with tile 96, pixel 100 uses offset 4.
        const int* trow = &offsets[static_cast<size_t>((y % tile) * tile)];
        for (int x = 0; x < canvas.width(); ++x) {
            const int d = trow[x % tile];
            if (d == 0) continue;
            uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // One offset goes to all three colour channels, so a speck shifts brightness rather
            // than hue, except where clamping cuts in: at alpha 128, 126 + 5 stops at 128.
            auto ch = [&](int shift) {
                int v = static_cast<int>((p >> shift) & 0xFF) + d;
                v = std::clamp(v, 0, static_cast<int>(a));  // premultiplied: never above alpha
                return static_cast<uint32_t>(v) << shift;
            };
            row[x] = (a << 24) | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(s);
}

void Vignette(cairo_t* cr, double w, double h, double strength) {
    // Half the diagonal puts full strength exactly in the corners. At 800 by 600 the radius is
    // 500: the middle stays clear out to 125, and the side edges' midpoints, 400 away, get about
    // 73% of the strength.
    const double r = std::hypot(w, h) / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, r * 0.25, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

}  // namespace artgen
