// The font notice and the download of PROHEB.PRO to the printer.
#pragma once

extern const char* const FontFileName;  // "PROHEB.PRO"

void RunFontload();
