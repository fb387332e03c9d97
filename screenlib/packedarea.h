// An area of the screen seen as a list of packed lines, one line a row: the
// panels and help pages are drawn from their lines this way and edited on the
// screen, then read back.
#pragma once

#include "screenlib/areas.h"
#include "store/settings.h"

// Unpacks line first + i (i from 0) into the area.w cells of area row i + 1,
// straight into ScreenCells; lines past the area's height are left out.
// Returns the number of lines drawn.
int DrawPackedLines(const LineList& lines, const Area& area, size_t first = 0);
// Packs the first `rows` rows of the area (at most area.h), one line a row.
LineList PackAreaRows(const Area& area, int rows);
