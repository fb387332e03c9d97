#include "drillset/colourpicker.h"

#include <string>

#include "screenlib/colours.h"
#include "screenlib/keys.h"

namespace {

constexpr Byte swatch = 0xFE;
constexpr int foregroundRow = 22, backgroundRow = 24;
constexpr int firstSwatchColumn = 15;
constexpr int foregrounds = 32, backgrounds = 8;  // 16..31: the 16 colours blinking
constexpr int markBackground = 7;

int SwatchColumn(int c) { return firstSwatchColumn + 2 * c; }
int SwatchRow(int activeRow) { return activeRow == 1 ? foregroundRow : backgroundRow; }

void DrawSwatchRow(int y, std::string_view caption, int count) {
  SetColour(1);
  MoveCursor(1, y);
  PutText(caption);
  for (int c = 0; c < count; ++c) {
    SetForeground(c);
    PutText(std::string{static_cast<char>(swatch), ' '});
  }
  SetColour(1);
}

// The frame's top line is one row above the swatch row it surrounds.
void DrawRowFrame(int activeRow) { SingleBox(1, SwatchRow(activeRow) - 1, 79, 3); }

void BlankRowFrame(int activeRow) {
  const int swatchRow = SwatchRow(activeRow);
  // The line the two frames share (row 23) is redrawn by the next frame.
  MoveCursor(1, activeRow == 1 ? swatchRow - 1 : swatchRow + 1);
  PutText(std::string(79, ' '));
  MoveCursor(1, swatchRow);
  PutText(" ");
  MoveCursor(79, swatchRow);
  PutText(" ");
}

// The swatch is followed by a backspace, so the cursor rests on it.
void WriteSwatch(int activeRow, int value, int background) {
  MoveCursor(SwatchColumn(value), SwatchRow(activeRow));
  SetForeground(value);
  SetBackground(background);
  PutText(std::string{static_cast<char>(swatch), '\b'});
}

void WriteLabel(const std::string& label, int x, int y, int fg, int bg) {
  SetForeground(fg);
  SetBackground(bg);
  MoveCursor(x, y);
  PutText(label);
}

int Wrapped(int value, int count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

}  // namespace

void PickColour(int which, Byte& attr, int x, int y, std::string_view label) {
  const std::string text(label.substr(0, 80));
  SetColour(1);
  ScreenCopy saved;
  SaveScreen(saved);
  ClearArea(1, 21, 80, 5);
  if (which == 0 || which == 1) DrawSwatchRow(foregroundRow, " Forground  : ", foregrounds);
  if (which == 0 || which == 2) DrawSwatchRow(backgroundRow, " Background : ", backgrounds);

  int fg = (attr % 16) + 16 * (attr / 128);
  int bg = (attr / 16) % 8;
  int active = which == 0 ? 1 : which;
  DrawRowFrame(active);
  KeyCode key = 0;
  do {
    WriteLabel(text, x, y, fg, bg);
    int& value = active == 1 ? fg : bg;
    WriteSwatch(active, value, markBackground);
    key = GetKeyCode();
    // Up and Down leave the mark, so the row that is left shows its choice.
    if (key != KeyUp && key != KeyDown) WriteSwatch(active, value, 0);
    SetColour(1);

    const int before = active;
    if (key == KeyUp) {
      active = 1;
    } else if (key == KeyDown) {
      active = 2;
    } else if (key == KeyRight) {
      ++value;
    } else if (key == KeyLeft) {
      --value;
    }
    if (which == 1 || which == 2) active = which;
    fg = Wrapped(fg, foregrounds);
    bg = Wrapped(bg, backgrounds);
    if (active != before) {
      BlankRowFrame(before);
      DrawRowFrame(active);
    }
  } while (key != KeyEsc && key != KeyEnter);

  // Esc keeps the choice as Enter does.
  attr = static_cast<Byte>(128 * (fg / 16) + (fg % 16) + 16 * bg);
  RestoreScreen(saved);
  WriteLabel(text, x, y, fg, bg);
}
