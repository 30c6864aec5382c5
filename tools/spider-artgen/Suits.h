#pragma once
// The four suit signs as paths of our own drawing. Each fits a box one unit
// wide and one unit high centred on the origin (y grows downwards), so a pip of
// any size is a scale and a translation away.
#include <cairo.h>

namespace artgen {

enum class Suit { Hearts, Diamonds, Clubs, Spades };

// The suit letters of the game, in the order above.
const char* SuitLetter(Suit s);

// Adds the sign's outline to the current path (unit box at the origin).
void SuitPath(cairo_t* cr, Suit s);

// Fills the sign centred on (cx, cy), `size` high; `flipped` turns it upside
// down, as the pips of the lower half of a card stand.
void DrawSuit(cairo_t* cr, Suit s, double cx, double cy, double size, bool flipped = false);

}  // namespace artgen
