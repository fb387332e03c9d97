// The terminal backend: shows the console's cells on a terminal through
// ncursesw and reads its keys as PC key reports.
#pragma once

#include <string_view>

#include "screenlib/backend.h"

// The byte-to-glyph map of the display code page (862 by default: CP437 with
// 0x80..0x9A as the Hebrew letters; DRILL_CODEPAGE=437 for plain CP437).
// Control codes 0x00..0x1F and 0x7F map to their screen glyphs, 0 to a blank.
char32_t GlyphOf(Byte b, int codePage);
// The byte a typed character stands for in the code page, or -1.
int ByteOfGlyph(char32_t ch, int codePage);
int DisplayCodePage();  // from DRILL_CODEPAGE

// Starts the terminal backend and makes it the console's backend.
ConsoleBackend* StartTerminalBackend();
