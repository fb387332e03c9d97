#include "drillset/colourpicker.h"

#include <string>

#include "drillset/pendingedit.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/screenguard.h"

namespace {

constexpr Byte swatch = 0xFE;
constexpr int foregrounds = 32, backgrounds = 8;  // 16..31: the 16 colours blinking
constexpr int markBackground = 7;

int SwatchX(int c) { return SwatchColumn + 2 * c; }
int SwatchRow(int activeRow) { return activeRow == 1 ? ForegroundSwatchRow : BackgroundSwatchRow; }

void DrawSwatchRow(int y, std::string_view caption, int count) {
  SetColour(Colour::Text);
  MoveCursor(ColourPickerArea.x, y);
  PutText(caption);
  for (int c = 0; c < count; ++c) {
    SetForeground(c);
    PutText(std::string{static_cast<char>(swatch), ' '});
  }
  SetColour(Colour::Text);
}

// The frame's top line is one row above the swatch row it surrounds.
void DrawRowFrame(int activeRow) { SingleBox(ColourPickerArea.x, SwatchRow(activeRow) - 1, PickerFrameWidth, 3); }

void BlankRowFrame(int activeRow) {
  const int swatchRow = SwatchRow(activeRow);
  // The line the two frames share is redrawn by the next frame.
  MoveCursor(ColourPickerArea.x, activeRow == 1 ? swatchRow - 1 : swatchRow + 1);
  PutText(std::string(PickerFrameWidth, ' '));
  MoveCursor(ColourPickerArea.x, swatchRow);
  PutText(" ");
  MoveCursor(ColourPickerArea.x + PickerFrameWidth - 1, swatchRow);
  PutText(" ");
}

// The swatch is followed by a backspace, so the cursor rests on it.
void WriteSwatch(int activeRow, int value, int background) {
  MoveCursor(SwatchX(value), SwatchRow(activeRow));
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
  SetColour(Colour::Text);
  int fg = (attr % 16) + 16 * (attr / 128);
  int bg = (attr / 16) % 8;
  auto chosen = [&fg, &bg] { return static_cast<Byte>(128 * (fg / 16) + (fg % 16) + 16 * bg); };
  {
    ScreenGuard guard;
    const PendingEdit pending([&attr, &chosen] { attr = chosen(); });
    ClearArea(ColourPickerArea.x, ColourPickerArea.y, ColourPickerArea.w, ColourPickerArea.h);
    if (which == 0 || which == 1) DrawSwatchRow(ForegroundSwatchRow, " Forground  : ", foregrounds);
    if (which == 0 || which == 2) DrawSwatchRow(BackgroundSwatchRow, " Background : ", backgrounds);

    int active = which == 0 ? 1 : which;
    DrawRowFrame(active);
    KeyCode key = 0;
    do {
      WriteLabel(text, x, y, fg, bg);
      int& value = active == 1 ? fg : bg;
      WriteSwatch(active, value, markBackground);
      // A click on a swatch of a row shown: Up or Down to its row, then
      // that swatch; on the marked swatch of the active row, Enter.
      int clickedRow = 0, clickedValue = 0;
      do {
        key = GetKeyCodeOrMouse();
        if (key != 0) break;
        const MouseEvent e = MouseEventRead();
        for (int row = 1; row <= 2; ++row) {
          if (which != 0 && which != row) continue;
          for (int c = 0; c < (row == 1 ? foregrounds : backgrounds); ++c) {
            if (IsClickAt(e, SwatchX(c), SwatchRow(row))) {
              clickedRow = row;
              clickedValue = c;
            }
          }
        }
        if (clickedRow == active && clickedValue == value) key = KeyEnter;
      } while (key == 0 && clickedRow == 0);
      if (key == 0 && clickedRow != active) key = clickedRow == 1 ? KeyUp : KeyDown;
      // Up and Down leave the mark, so the row that is left shows its choice.
      if (key != KeyUp && key != KeyDown) WriteSwatch(active, value, 0);
      SetColour(Colour::Text);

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
      if (clickedRow == active && !(key == KeyEnter)) {
        int& chosen = active == 1 ? fg : bg;
        // The new row's old mark goes, as a Left or Right would take it.
        if (key != 0) WriteSwatch(active, chosen, 0);
        chosen = clickedValue;
      }
    } while (key != KeyEsc && key != KeyEnter);
  }
  // Esc keeps the choice as Enter does; the label shows it over the screen
  // the picker gave back.
  attr = chosen();
  WriteLabel(text, x, y, fg, bg);
}
