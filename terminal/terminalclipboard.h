// The system clipboard through the terminal: the clipboard sequence (OSC 52)
// that asks the terminal to put text on it. Pure, so its bytes can be checked.
#pragma once

#include <string>
#include <string_view>

// ESC ] 52 ; c ; the text in base64 ; BEL: sets the clipboard to the UTF-8 text.
std::string ClipboardSequence(std::string_view utf8);
// Whether the terminal of this type may be sent the sequence: every terminal
// that reads escape sequences as ECMA-48 does passes over one it does not
// know, but the Linux console knows no such string and would show it.
bool TerminalTakesClipboard(std::string_view term);
