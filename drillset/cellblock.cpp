/*
 * Copies rectangles of cells between the screen's own array, ScreenCells, and blocks; pasting
 * clips to an area, while taking and blanking use the rectangle as given.
 */
#include "drillset/cellblock.h"

#include <algorithm>

#include "store/glyphs.h"

namespace {
Byte* Cell(int x, int y) { return &ScreenCells[CellOffset(x, y)]; }
}  // namespace

CellBlock& CopiedBlock() {
  // Built on the first call; later calls return this same object.
  static CellBlock block;
  return block;
}

CellBlock TakeBlock(const Area& rect) {
  CellBlock block;
  block.w = rect.w;
  block.h = rect.h;
  block.cells.reserve(2 * static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h));
  for (int y = rect.y; y <= rect.Bottom(); ++y)
    block.cells.insert(block.cells.end(), Cell(rect.x, y), Cell(rect.x, y) + 2 * rect.w);
  return block;
}

void PutBlock(const CellBlock& block, int x, int y, const Area& area) {
  const int right = std::min(x + block.w - 1, area.Right()), bottom = std::min(y + block.h - 1, area.Bottom());
  for (int row = std::max(y, area.y); row <= bottom; ++row)
    for (int col = std::max(x, area.x); col <= right; ++col) {
      // Counted from the block's own corner, so cells clipped at the left or top are skipped, not
      // shifted: in a block 5 wide, row 1, column 2 starts at byte 2 * (1 * 5 + 2) = 14.
      const Byte* from =
          &block
               .cells[2 * (static_cast<size_t>(row - y) * static_cast<size_t>(block.w) + static_cast<size_t>(col - x))];
      Cell(col, row)[0] = from[0];
      Cell(col, row)[1] = from[1];
    }
}

void BlankRect(const Area& rect, Byte attr) {
  for (int y = rect.y; y <= rect.Bottom(); ++y)
    for (int x = rect.x; x <= rect.Right(); ++x) {
      Cell(x, y)[0] = ' ';
      Cell(x, y)[1] = attr;
    }
}

std::string BlockText(const CellBlock& block, int codePage) {
  std::string text;
  for (int row = 0; row < block.h; ++row) {
    // Added before each row but the first, so none follows the last.
    if (row > 0) text += '\n';
    for (int col = 0; col < block.w; ++col)
      AppendUtf8(
          text,
          GlyphOf(block.cells[2 * (static_cast<size_t>(row) * static_cast<size_t>(block.w) + static_cast<size_t>(col))],
                  codePage));
  }
  return text;
}
