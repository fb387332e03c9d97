// Panels and help texts as ANSI art: rows of characters with SGR colours.
// A .ans file holds the screen bytes themselves (code page 437 or 862, named
// in its SAUCE record); the UTF-8 form holds their glyphs, for `cat` in any
// terminal. Cells run from left to right as the screen shows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/settings.h"

// Where art goes: a panel (32 cells, 12 rows) or a help text (76 cells, any
// number of rows).
struct ArtArea {
  std::string name;  // "the panel", "a help page": for messages
  int width = 0;
  int maxRows = 0;
  Byte background = 0;  // the attribute of cells the art leaves out
};

struct ArtWriteOptions {
  bool utf8 = false;
  int codePage = 862;
  std::string title;  // for the SAUCE record
  std::string date;   // CCYYMMDD, for the SAUCE record
  // The rows are in reading order: UTF-8 art then leaves the terminal's own
  // reordering on, so a terminal that lays out right-to-left text shows it.
  bool readingOrder = false;
};

// The art of the lines, every row whole. In a .ans file a cell whose byte a
// viewer takes as a control code (BEL, BS, TAB, LF, CR, SUB, ESC) is written
// as "ESC[Np" (N the byte) followed by a look-alike character.
std::string WriteAnsiArt(const LineList& lines, const ArtArea& area, const ArtWriteOptions& options);

struct ArtReadOptions {
  bool utf8 = false;   // the file is UTF-8 (otherwise it is told by its bytes)
  bool crop = false;   // cut what lies outside the area instead of refusing it
  int codePage = 862;  // the settings' display code page
};

// The lines of the art, each packed from a whole row of the area; cells the
// art does not reach are blanks in the area's background. Refuses, with a
// ToolError naming the byte offset or the row and column: a file that is not
// art, a malformed or unsupported escape sequence, a character the code page
// lacks, and (without crop) art outside the area. A blank whose background is
// the area's outside it is no content and is dropped.
std::vector<PackedLine> ReadAnsiArt(std::string_view file, const ArtArea& area, const ArtReadOptions& options);

// SGR parameters of an attribute: "0;1;5;31;44"; bright foregrounds as bold
// (.ans) or 90..97 (utf8).
std::string SgrOf(Byte attr, bool utf8);
