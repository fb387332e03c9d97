// Screen cells drawn as pixels: each cell 8x16 from the font, its glyph
// chosen through the display code page as the terminal chooses it.
#pragma once

#include <vector>

#include "screenlib/areas.h"
#include "store/console.h"
#include "tools/pictures/pngimage.h"
#include "tools/pictures/unifont.h"

constexpr int CellWidth = 8, CellHeight = 16;

// A rectangle of screen cells, (character, attribute) pairs row by row.
struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<Byte> cells;
};

// The cells of an area of an 80x25 screen image.
CellGrid CutCells(const Byte* screen, const Area& area);
// The glyphs of the 256 bytes in the code page.
std::vector<char32_t> CodePageGlyphs(int codePage);
// The picture of the cells, every pixel a palette index, enlarged by scale.
IndexedImage DrawCells(const CellGrid& grid, const GlyphSet& font, int codePage, int scale);
