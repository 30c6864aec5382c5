#pragma once
// Small drawing helpers over cairo shared by every kind of picture: colours,
// rounded shapes, gradients, the DejaVu faces for text, a seeded generator for
// the grain of the tables, and the PNG writer.
#include <cairo-ft.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace artgen {

struct RGB {
    double r = 0, g = 0, b = 0;
};

// "#rrggbb" to a colour; a malformed text is a programming error and throws.
RGB Hex(const char* text);
RGB Mix(RGB a, RGB b, double t);  // t = 0 gives a, 1 gives b
RGB Lighter(RGB c, double t);     // towards white
RGB Darker(RGB c, double t);      // towards black

void SetColor(cairo_t* cr, RGB c, double alpha = 1.0);

// A surface with its context; both are released together.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Writes the picture, making the folders on the way; throws on failure.
    void WritePng(const std::string& path) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A linear gradient from top to bottom over [y0, y1] made the current source.
void VerticalGradient(cairo_t* cr, double y0, double y1, RGB top, RGB bottom, double alpha = 1.0);

// The fonts are the DejaVu faces of the system, opened once before any drawing.
enum class Font { SansBold, SerifBold, Sans, MonoBold, Serif };
// Opens the faces; false (with a message) when a face file is missing.
bool OpenFonts(std::string& error);
cairo_font_face_t* FontFace(Font font);

// Draws text with its ink box centred on (cx, cy) at a size whose capital
// height is capHeight. Answers the ink width drawn.
double DrawTextCentered(cairo_t* cr, Font font, const std::string& text, double cx, double cy,
                        double capHeight);
// The ink width the text would take at that capital height.
double TextInkWidth(cairo_t* cr, Font font, const std::string& text, double capHeight);

// A small deterministic generator (the pictures come out the same on every build).
class Grain {
public:
    explicit Grain(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next();
    double Uniform();  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t state_;
};

// Adds a fine even grain of lighter and darker specks over the whole surface,
// at most `amount` away from the pixel's value (0..255 scale). The specks are
// laid on a small repeating tile so the PNG stays small.
void AddGrain(Canvas& canvas, double amount, uint64_t seed, int tile = 96);

// A soft darkening towards the edges (a lamp over the middle of the table).
void Vignette(cairo_t* cr, double w, double h, double strength);

}  // namespace artgen
