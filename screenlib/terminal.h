// The terminal backend: shows the console's cells on a terminal through
// ncursesw and reads its keys as PC key reports.
#pragma once

#include <string>
#include <string_view>

#include "screenlib/backend.h"
#include "screenlib/glyphs.h"

// Starts the terminal backend and makes it the console's backend. Ends the
// program with run-time error 5 when standard input or output is not a
// terminal, or the terminal type is unknown.
ConsoleBackend* StartTerminalBackend();

// --- Key decoding (pure, so the tables can be checked without a terminal) ---
// A typed character (get_wch gave OK): Enter (10, 13) is 13, Backspace (8,
// 127) is 8, other control codes and ASCII are themselves, anything else is
// the byte of its glyph in the code page. False: the character is ignored.
bool DecodeTypedChar(char32_t ch, int codePage, RawKey& key);
// A curses key code (get_wch gave KEY_CODE_YES). name is keyname(code), which
// names the modified keys of the terminal description ("kLFT5" is Ctrl+Left).
// False: the key has no PC counterpart and is ignored.
bool DecodeKeyCode(int code, std::string_view name, RawKey& key);
// The scan code of Alt with the character typed right after Esc, or 0.
Byte AltScanOfChar(char32_t ch);
// The scan code of Alt with a key that has a scan code of its own (Esc right
// before F1 is Alt+F1), or 0.
Byte AltScanOfScan(Byte scan);

// The SGR sequence that shows a PC attribute on a terminal with that many
// colours: 16 or more show bright foregrounds as such, 8 as bold, none as
// bold and reverse. Used to leave the last screen behind.
std::string SgrOfAttr(Byte attr, int colours);
