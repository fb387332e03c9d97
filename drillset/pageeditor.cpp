#include "drillset/pageeditor.h"

#include <algorithm>
#include <string>

#include "drillset/colourpicker.h"
#include "drillset/keyboardstub.h"
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "screenlib/settings.h"

namespace {

constexpr int statusRow = 20;
constexpr int paintWordColumn = 63, insertWordColumn = 78;

const char* OnOff(bool on) { return on ? "On " : "Off"; }

void WriteAt(int x, int y, std::string_view text) {
  MoveCursor(x, y);
  PutText(text);
}

void SetPageKeyLabels() {
  SetKeyLabel(2, " Help", " Keybrd");
  SetKeyLabel(3, "Change", "Keybrd");
  SetKeyLabel(4, "Change", "Backgd");
  SetKeyLabel(5, "Change", "Color");
  SetKeyLabel(6, "Color", "On/Off");
  SetKeyLabel(7, "Delete", " Line");
  SetKeyLabel(8, "Insert", " Line");
}

void DrawStatusLine(const PageEditState& state, int pageNumber, Byte background) {
  SetAttr(state.paintAttr);
  WriteAt(1, statusRow, "Current color");
  SetAttr(background);
  WriteAt(17, statusRow, "Background color");
  SetColour(1);
  WriteAt(36, statusRow, pageNumber > 0 ? "Page :" + NumberText(pageNumber, 2, 0) : std::string(11, ' '));
  WriteAt(48, statusRow, std::string("Change color : ") + OnOff(state.paint));
  WriteAt(69, statusRow, std::string("Insert : ") + OnOff(state.insert));
}

// Only an area on the screen is edited, whatever the caller asks for.
PageArea OnScreen(PageArea a) {
  a.minX = std::clamp(a.minX, 1, ScreenColumns);
  a.maxX = std::clamp(a.maxX, a.minX, ScreenColumns);
  a.minY = std::clamp(a.minY, 1, ScreenRows);
  a.maxY = std::clamp(a.maxY, a.minY, ScreenRows);
  return a;
}

Byte* Cell(int x, int y) { return &ScreenCells[CellOffset(x, y)]; }

void CopyCell(int fromX, int toX, int y) {
  Cell(toX, y)[0] = Cell(fromX, y)[0];
  Cell(toX, y)[1] = Cell(fromX, y)[1];
}

// Deletes the cell under the cursor: the cells from x to the row end move one
// step back and the end cell is blanked in the attribute of the cell to its
// left on the screen.
void DeleteCell(int x, int y, int end, int dir) {
  for (int i = x; i != end; i += dir) CopyCell(i + dir, i, y);
  Cell(end, y)[0] = ' ';
  // In column 1 there is no cell to the left: the end cell keeps its own.
  if (end > 1) Cell(end, y)[1] = Cell(end - 1, y)[1];
}

// Shifts the cells from x on one step towards the row end, losing the end cell.
void OpenCell(int x, int y, int end, int dir) {
  for (int i = end; i != x; i -= dir) CopyCell(i - dir, i, y);
}

int Direction() {
  const KeyboardDef* kb = KeyboardAt(currentKeyboard);
  return kb == nullptr || kb->leftToRight != 0 ? 1 : -1;
}

}  // namespace

void EditPage(PageEditState& state, const PageArea& wanted, int pageNumber, Byte background, const KeySet& exitKeys,
              KeyCode& key) {
  const PageArea area = OnScreen(wanted);
  SetPageKeyLabels();
  DrawStatusLine(state, pageNumber, background);
  int& x = state.x;
  int& y = state.y;
  for (;;) {
    SetColour(1);
    x = std::clamp(x, area.minX, area.maxX);
    y = std::clamp(y, area.minY, area.maxY);
    MoveCursor(x, y);
    if (state.paint) Cell(x, y)[1] = state.paintAttr;
    GetKey(key);
    key = TranslateKey(key);
    const int dir = Direction();
    const int end = dir == 1 ? area.maxX : area.minX;
    switch (key) {
      case KeyF2:
        ShowKeyboardHelp();
        break;
      case KeyF3:
        ChooseKeyboard(0);
        break;
      case KeyUp:
        --y;
        break;
      case KeyDown:
        ++y;
        break;
      case KeyRight:
        ++x;
        break;
      case KeyLeft:
        --x;
        break;
      case KeyBackspace:
        x -= dir;  // one cell back against the writing direction; nothing is erased
        break;
      case KeyIns:
        state.insert = !state.insert;
        WriteAt(insertWordColumn, statusRow, OnOff(state.insert));
        break;
      case KeyDel:
        DeleteCell(x, y, end, dir);
        break;
      case KeyEnter:
        x = dir == 1 ? area.minX : area.maxX;
        ++y;
        break;
      case KeyF5:
        PickColour(0, state.paintAttr, 1, statusRow, "Current color");
        break;
      case KeyF6:
        state.paint = !state.paint;
        WriteAt(paintWordColumn, statusRow, OnOff(state.paint));
        break;
      default:
        if (IsControlKey(key)) break;  // the caller may act on it
        if (state.insert) OpenCell(x, y, end, dir);
        // A key mapped to nothing gives 0, which a stored line cannot hold.
        Cell(x, y)[0] = key == 0 ? ' ' : key;
        x += dir;
        break;
    }
    if (exitKeys.Contains(key)) return;
  }
}
