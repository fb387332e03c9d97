// Colours by number from the colour table, text helpers, clearing, the
// prompt row and frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/console.h"

extern std::int16_t currentColour;
void ResetColourState();                           // no colour chosen yet
extern const std::array<Byte, 30> defaultColours;  // entries 1..30 at [0..29]

void SetAttr(Byte attr);
void SetColour(int i);  // an index outside 1..30 gives attribute 0
std::string RepeatChar(Byte ch, int n);
std::string UpperCase(std::string_view s);
void TrimBlanks(std::string& s);
std::string NumberText(double value, int width, int decimals);
void ClearArea(int x, int y, int w, int h);
void ClearWorkArea();
void ShowPromptLine(std::string_view s);
void DoubleBox(int x, int y, int w, int h);
void SingleBox(int x, int y, int w, int h);
// Writes the bytes at the cursor as glyphs, straight into the cells in
// TextAttr: codes 7, 8, 10 and 13 show their glyphs instead of acting. Cut at
// the right edge of the screen; the cursor ends after the text.
void PutGlyphs(std::string_view text);
void PutGlyphAt(int x, int y, Byte ch);
// The bell: the character 7 written to the console.
void SoundBell();
