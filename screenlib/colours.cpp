/*
 * Turns colour numbers into the console's current attribute and builds the shared text, clearing,
 * prompt and frame drawing on top of it. Drawing goes through the global cursor and TextAttr, so
 * the order of calls matters: choose a colour, move, then write. Some routines leave another
 * colour current when they return.
 */
#include "screenlib/colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screenlib/areas.h"
#include "store/settings.h"

// Follows SetColour only; SetAttr changes the attribute without it, so the two can disagree.
std::int16_t currentColour = 0;
void ResetColourState() { currentColour = 0; }

const std::array<Byte, 30> defaultColours = {0x0F, 0x04, 0x1F, 0x0F, 0x20, 0x0F, 0x1F, 0x01, 0x0E, 0x04,  //
                                             0x01, 0x40, 0x1F, 0x01, 0x0F, 0x1F, 0x00, 0x00, 0x00, 0x00,  //
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

void SetAttr(Byte attr) { TextAttr = attr; }

void SetColour(int i) {
  currentColour = static_cast<std::int16_t>(i);
  const ColourEntry* entry = ColourAt(i);
  SetAttr(entry ? entry->attr : 0);
}

std::string RepeatChar(Byte ch, int n) {
  // A negative count would become a huge unsigned length in the string constructor.
  if (n < 0) n = 0;
  if (n > 200) n = 200;
  return std::string(n, static_cast<char>(ch));
}

std::string UpperCase(std::string_view s) {
  std::string r(s.substr(0, 80));
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

void TrimBlanks(std::string& s) {
  size_t b = s.find_first_not_of(' ');
  // A string of blanks only must stop here, since substr would throw on npos.
  if (b == std::string::npos) {
    s.clear();
    return;
  }
  size_t e = s.find_last_not_of(' ');
  s = s.substr(b, e - b + 1);
}

std::string NumberText(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  // Halves round away from zero, and a value that rounds to zero has no sign.
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  // Negative zero compares equal to 0 and is replaced by plain zero: -0.04 with 1 decimal gives
  // 0.0, not -0.0.
  if (rounded == 0) rounded = 0;
  // The largest double has 309 digits before the point; with 20 decimals, point and sign it still
  // fits.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  std::string s = buf;
  if (width > 80) width = 80;
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s.substr(0, 80);
}

void ClearArea(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // A rectangle reaching past the screen is cut to it: the window would
  // refuse it and the clearing would blank the whole screen instead.
  const int x2 = std::min(x + w - 1, ScreenColumns), y2 = std::min(y + h - 1, ScreenRows);
  // The right and bottom edges are already fixed, so raising x cuts the left part instead of
  // shifting the area: x = -1 with w = 5 clears columns 1 to 3.
  x = std::max(x, 1);
  y = std::max(y, 1);
  if (x > x2 || y > y2) return;
  SetWindow(x, y, x2, y2);
  ClearWindow();
  // The full-screen window is set whatever window was active before the call.
  SetWindow(1, 1, ScreenColumns, ScreenRows);
}

void ClearWorkArea() { ClearArea(WorkArea.x, WorkArea.y, WorkArea.w, WorkArea.h); }

void ShowPromptLine(std::string_view s) {
  s = s.substr(0, 80);
  SetColour(Colour::Prompt);
  MoveCursor(PromptLine.x, PromptRow);
  PutText(RepeatChar(' ', PromptLine.w));
  // A 10-character prompt starts at column 35. The prompt colour stays current afterwards.
  MoveCursor(PromptCentre - static_cast<int>(s.size()) / 2, PromptRow);
  PutText(s);
}

namespace {
struct FrameChars {
  Byte topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Draws only the border and leaves the inside as it was. With y = 9 and h = 5 the sides fill rows
// 10 to 12. Ends in the normal text colour.
void DrawFrame(int x, int y, int w, int h, const FrameChars& c) {
  if (w < 3) w = 3;
  if (h < 3) h = 3;
  SetColour(Colour::Frame);
  MoveCursor(x, y);
  PutChar(c.topLeft);
  PutText(RepeatChar(c.horizontal, w - 2));
  PutChar(c.topRight);
  for (int r = y + 1; r <= y + h - 2; ++r) {
    MoveCursor(x, r);
    PutChar(c.vertical);
    MoveCursor(x + w - 1, r);
    PutChar(c.vertical);
  }
  MoveCursor(x, y + h - 1);
  PutChar(c.bottomLeft);
  PutText(RepeatChar(c.horizontal, w - 2));
  PutChar(c.bottomRight);
  SetColour(Colour::Text);
}
}  // namespace

void DoubleBox(int x, int y, int w, int h) { DrawFrame(x, y, w, h, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}); }
void SingleBox(int x, int y, int w, int h) { DrawFrame(x, y, w, h, {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}); }

void PutGlyphs(std::string_view text) {
  const int y = CursorY();
  int x = CursorX();
  for (char c : text) {
    if (x > ScreenColumns) break;
    // A cell is two bytes, the character and then its attribute. Only the right edge is checked,
    // so the cursor must start on the screen.
    const int o = CellOffset(x, y);
    ScreenCells[o] = static_cast<Byte>(c);
    ScreenCells[o + 1] = TextAttr;
    ++x;
  }
  MoveCursor(x, y);
}

void PutGlyphAt(int x, int y, Byte ch) {
  MoveCursor(x, y);
  PutGlyphs(std::string(1, static_cast<char>(ch)));
}

// Goes through PutChar because PutGlyphs would draw code 7 as a glyph.
void SoundBell() { PutChar(7); }
