// Settings texts as UTF-8 through the display code page (store/glyphs.h):
// 862, CP437 with 0x80..0x9A as the Hebrew letters alef..tav, or 437. A
// byte whose glyph would not read back as that byte or cannot be seen (0
// shows as a blank, 0xFF as a hard space) is written "\xHH"; so is a
// backslash that would start such an escape. Every byte 0..255 round-trips.
#pragma once

#include <string>
#include <string_view>

#include "store/glyphs.h"

std::string BytesToText(std::string_view bytes, int codePage);
// False with a reason in error when text is not valid UTF-8 or holds a
// character the code page lacks.
bool TextToBytes(std::string_view text, int codePage, std::string& bytes, std::string& error);
