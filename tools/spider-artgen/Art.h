#pragma once
// The drawing of each kind of picture. Every function paints the whole canvas
// it is given (its size decides the picture's size).
#include <string>

#include "Catalogue.h"
#include "Paint.h"
#include "Suits.h"

namespace artgen {

// Card faces (Faces.cpp); rankIndex is the position in kRanks.
void DrawFace(Canvas& canvas, const DeckStyle& deck, Suit suit, int rankIndex);
// Where a court card's panel lies on a card w by h (Faces.cpp).
struct Box {
    double x, y, w, h;
};
Box CourtPanelBox(const DeckStyle& deck, double w, double h);
// The figure of a king (1), queen (2) or jack (3) in its framed panel, both
// halves (Courts.cpp).
void DrawCourtPanel(cairo_t* cr, const DeckStyle& deck, Suit suit, int rankIndex, double x, double y,
                    double w, double h);
// The ink of a suit in a deck.
RGB SuitInk(const DeckStyle& deck, Suit suit);

void DrawBack(Canvas& canvas, const BackStyle& back);                // Backs.cpp
void DrawTable(Canvas& canvas, const TableStyle& table, int index);  // Tables.cpp
void DrawMap(Canvas& canvas, const MapStyle& map, int index);        // Maps.cpp

// Interface.cpp
void DrawShared(Canvas& canvas, const std::string& key);
void DrawButtonPicture(Canvas& canvas, const std::string& name);

// Icon.cpp: the application icon at the canvas's size, and as a scalable SVG
// (throws when the file cannot be written).
void DrawIcon(Canvas& canvas);
void WriteIconSvg(const std::string& path);

// The white card outline with its rounded corners; the current path is left set.
double CardRadius(double w);

}  // namespace artgen
