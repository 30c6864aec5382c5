#pragma once
// A contact sheet: every picture drawn, shrunk into a grid on one page, to
// look the whole set over at a glance.
#include <string>
#include <vector>

namespace artgen {

// Lays the pictures out 13 to a row (one suit of a deck per row), each fitted
// into a cell of the same size, cellWidth wide and as high as a card of that
// width (120 by default; 70 shows the cards at the size a phone's table gives
// them); false with a message when a picture cannot be read.
bool WriteContactSheet(const std::vector<std::string>& paths, const std::string& sheet, std::string& error,
                       int cellWidth = 120);

}  // namespace artgen
