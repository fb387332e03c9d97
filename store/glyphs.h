// The glyphs of the display code page: which character the terminal shows for
// each screen byte, and which byte a typed character stands for.
#pragma once

#include <string>
#include <string_view>

#include "store/console.h"

// The byte-to-glyph map of the display code page (862 by default: CP437 with
// 0x80..0x9A as the Hebrew letters; DRILL_CODEPAGE=437 for plain CP437).
// Control codes 0x00..0x1F and 0x7F map to their screen glyphs, 0 to a blank.
char32_t GlyphOf(Byte b, int codePage);
// The byte a typed character stands for in the code page, or -1 (also for
// control code points, which are keys, not glyphs).
int ByteOfGlyph(char32_t ch, int codePage);
int DisplayCodePage();  // from DRILL_CODEPAGE: 437, otherwise 862
// Empty where DRILL_CODEPAGE is unset, empty, 862 or 437; otherwise the
// message that refuses it, naming the code pages there are.
std::string CodePageSettingError();

// Appends the UTF-8 form of ch.
void AppendUtf8(std::string& out, char32_t ch);
// One UTF-8 character at the front of bytes: its length, 0 when it is not
// complete yet, or -1 for a byte that starts none.
int Utf8At(std::string_view bytes, char32_t& ch);
