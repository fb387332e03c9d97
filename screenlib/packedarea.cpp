#include "screenlib/packedarea.h"

#include <algorithm>

#include "screenlib/packedline.h"

namespace {
// An area cut to the screen, so no row or cell lies outside ScreenCells.
Area OnScreen(const Area& area) {
  const int x = std::max(area.x, 1), y = std::max(area.y, 1);
  const int right = std::min(area.Right(), ScreenColumns), bottom = std::min(area.Bottom(), ScreenRows);
  return {x, y, std::max(right - x + 1, 0), std::max(bottom - y + 1, 0)};
}
}  // namespace

int DrawPackedLines(std::span<const PackedLine> lines, const Area& area) {
  const Area a = OnScreen(area);
  const int count = static_cast<int>(std::min<size_t>(lines.size(), static_cast<size_t>(a.h)));
  if (a.w == 0) return count;
  for (int i = 0; i < count; ++i)
    UnpackCells(lines[static_cast<size_t>(i)], &ScreenCells[CellOffset(a.x, a.Row(i + 1))], a.w);
  return count;
}

std::vector<PackedLine> PackAreaRows(const Area& area, int rows) {
  const Area a = OnScreen(area);
  rows = std::clamp(rows, 0, a.h);
  std::vector<PackedLine> lines(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i)
    PackCells(&ScreenCells[CellOffset(a.x, a.Row(i + 1))], a.w, lines[static_cast<size_t>(i)]);
  return lines;
}
