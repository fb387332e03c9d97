/*
 * Copies screen rows into a page step, compares and exchanges them with the live cells in
 * ScreenCells, and estimates the memory a step holds, help text lines included.
 */
#include "drillset/undopage.h"

#include <algorithm>
#include <cstring>

namespace {

Byte* RowCells(int y) { return &ScreenCells[CellOffset(1, y)]; }

std::size_t LinesBytes(const std::vector<PackedLine>& lines) {
  // Capacity, not size: room the vector has reserved but not filled is held too.
  std::size_t n = lines.capacity() * sizeof(PackedLine);
  // A short line lives inside its string; a longer one on the heap.
  for (const PackedLine& line : lines) n += line.capacity() > 15 ? line.capacity() + 1 : 0;
  return n;
}

}  // namespace

PageRowImage RowImage(int y) {
  PageRowImage row;
  row.y = y;
  std::memcpy(row.cells.data(), RowCells(y), row.cells.size());
  return row;
}

bool RowIsOnScreen(const PageRowImage& row) {
  return std::memcmp(row.cells.data(), RowCells(row.y), row.cells.size()) == 0;
}

void SwapRowImage(PageRowImage& row) { std::swap_ranges(row.cells.begin(), row.cells.end(), RowCells(row.y)); }

std::size_t StepBytes(const PageStep& step) {
  std::size_t n = sizeof(PageStep) + step.rows.capacity() * sizeof(PageRowImage);
  if (step.lines)
    n += sizeof(TextSplice) + LinesBytes(step.lines->beforeTail) + LinesBytes(step.lines->afterHead) +
         LinesBytes(step.lines->afterTail);
  return n;
}

void KeepRows(PageStep& step, int from, int to) {
  // Both ends are kept: 3 to 5 appends three rows, and a from above to appends none.
  for (int y = from; y <= to; ++y) step.rows.push_back(RowImage(y));
}
