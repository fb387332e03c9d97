// Placeholder until the font notice lands.
#include "fontload/fontnotice.h"

const char* const FontFileName = "PROHEB.PRO";

void RunFontload() {}
