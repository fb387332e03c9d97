// A block of screen cells, characters with their attributes, as the page
// editors copy, cut and paste it. One block is kept for the whole run, so it
// goes from page to page, from a panel to a help page and back.
#pragma once

#include <string>
#include <vector>

#include "screenlib/areas.h"
#include "store/console.h"

struct CellBlock {
  int w = 0, h = 0;
  std::vector<Byte> cells;  // row by row, each cell its character then its attribute
  bool Empty() const { return w <= 0 || h <= 0; }
};

// The block the last copy or cut took, for the next paste.
CellBlock& CopiedBlock();

// The cells of a rectangle of the screen.
CellBlock TakeBlock(const Area& rect);
// Writes the block's cells with its top left cell at (x, y); what falls
// outside the area is left out.
void PutBlock(const CellBlock& block, int x, int y, const Area& area);
// Blanks a rectangle of the screen in attr.
void BlankRect(const Area& rect, Byte attr);
// The block's characters as UTF-8 text through the code page's glyphs, its
// rows joined with newlines.
std::string BlockText(const CellBlock& block, int codePage);
