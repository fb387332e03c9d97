#include "drillset/keymapeditor.h"

#include <string>

#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/helpkey.h"
#include "screenlib/keyboardhelp.h"

namespace {

constexpr int pictureDx = KeyMapPictureShiftX, pictureDy = KeyMapPictureShiftY;
// The grid: 11 columns two apart from column 58, rows 0..14 on screen rows
// 2..16; codes advance by 10 a row, so column 10 repeats column 0 below it.
constexpr int gridX = 58, gridY = 2, gridColumns = 11, lastCharRow = 14, noAssignmentRow = 15;
constexpr int lastColumnOfLastRow = 6;  // codes 172..178

struct GridCell {
  int col = 0, row = 0;
};

int GridCode(const GridCell& c) { return c.row == noAssignmentRow ? 0 : 32 + 10 * c.row + c.col; }

// The first picture entry that carries key, or null.
const KeyPosition* KeyOnPicture(KeyCode key) {
  for (const KeyPosition& e : keyPositions)
    if (e.shifted == key || e.unshifted == key) return &e;
  return nullptr;
}

// The key's place in the picture, a blank wider on the left, with its entry.
void ShowMappedKey(const KeyPosition& e, KeyCode key, const CharMap& charMap) {
  const int y = key == e.shifted ? e.y + pictureDy : e.y + pictureDy + 1;
  MoveCursor(e.x + pictureDx - 1, y);
  PutGlyphs(std::string{' ', static_cast<char>(charMap[key])});
}

// The grid cell a click is on, if any.
bool ClickedGridCell(const MouseEvent& e, GridCell& c) {
  if (IsClickAt(e, gridX, noAssignmentRow + gridY, 22)) {
    c = {0, noAssignmentRow};
    return true;
  }
  for (int row = 0; row <= lastCharRow; ++row) {
    for (int col = 0; col < (row == lastCharRow ? lastColumnOfLastRow + 1 : gridColumns); ++col) {
      if (IsClickAt(e, gridX + 2 * col, row + gridY)) {
        c = {col, row};
        return true;
      }
    }
  }
  return false;
}

// The key of the picture a click is on (either cell its highlight covers):
// the shifted character on the upper row, the other on the lower.
KeyCode ClickedPictureKey(const MouseEvent& e) {
  for (const KeyPosition& p : keyPositions) {
    if (IsClickAt(e, p.x + pictureDx - 1, p.y + pictureDy, 2)) return p.shifted;
    if (IsClickAt(e, p.x + pictureDx - 1, p.y + pictureDy + 1, 2)) return p.unshifted;
  }
  return 0;
}

void MoveOnGrid(GridCell& c, KeyCode k) {
  if (k == KeyUp) --c.row;
  if (k == KeyDown) ++c.row;
  if (k == KeyLeft) --c.col;
  if (k == KeyRight) ++c.col;
  if (c.col < 0) c.col = gridColumns - 1;
  if (c.col > gridColumns - 1) c.col = 0;
  if (c.row < 0) c.row = noAssignmentRow;
  if (c.row > noAssignmentRow) c.row = 0;
  if (c.col > lastColumnOfLastRow && c.row == lastCharRow) c.col = lastColumnOfLastRow;
}

// Moves the highlight over the grid until Enter or Esc; Enter stores the
// chosen code for key.
void ChooseOnGrid(GridCell& c, KeyCode key, CharMap& charMap) {
  KeyCode k = 0;
  do {
    SetColour(Colour::Bar);
    ShowGridCell(c.col, c.row);
    // A click on a cell moves the highlight there, on the highlighted one
    // it is Enter.
    GridCell clicked;
    bool moved = false;
    do {
      k = GetKeyCodeOrMouse();
      if (k != 0) break;
      moved = ClickedGridCell(MouseEventRead(), clicked);
      if (moved &&
          (clicked.row == noAssignmentRow ? c.row == noAssignmentRow : clicked.row == c.row && clicked.col == c.col))
        k = KeyEnter;
    } while (k == 0 && !moved);
    SetColour(Colour::Text);
    ShowGridCell(c.col, c.row);
    // (The no-assignment row keeps the column, as Down to it does.)
    if (k == 0) c = clicked.row == noAssignmentRow ? GridCell{c.col, noAssignmentRow} : clicked;
    MoveOnGrid(c, k);
  } while (k != KeyEnter && k != KeyEsc);
  if (k != KeyEnter) return;
  // A step of the history when the map is a keyboard's (a new keyboard's is not yet).
  SettingsStep before = BeforeKeyboards(std::string("key ") + static_cast<char>(key) + " assigned");
  charMap[key] = static_cast<Byte>(GridCode(c));
  RecordChange(std::move(before));
}

}  // namespace

void DrawKeyMapPicture(const CharMap& charMap) {
  SetColour(Colour::PictureLines);
  DrawKeyboardLines(pictureDx, pictureDy);
  SetColour(Colour::PictureKeys);
  for (const KeyPosition& e : keyPositions) {
    PutGlyphAt(e.x + pictureDx, e.y + pictureDy, charMap[e.shifted]);
    PutGlyphAt(e.x + pictureDx, e.y + pictureDy + 1, charMap[e.unshifted]);
  }
}

void ShowGridCell(int col, int row) {
  if (col > lastColumnOfLastRow && row == lastCharRow) col = lastColumnOfLastRow;
  if (row < noAssignmentRow) {
    PutGlyphAt(gridX + 2 * col, row + gridY, static_cast<Byte>(32 + 10 * row + col));
  } else {
    MoveCursor(gridX, row + gridY);
    PutText("    No assignment.    ");
  }
}

void EditKeyMap(CharMap& charMap, KeyCode& key) {
  const CharMap opened = charMap;
  DrawKeyMapPicture(charMap);
  for (int col = 0; col < gridColumns; ++col)
    for (int row = 0; row <= lastCharRow; ++row) ShowGridCell(col, row);
  ShowGridCell(0, noAssignmentRow);
  GridCell cell;
  for (;;) {
    const KeyPosition* e = nullptr;
    do {
      ShowPromptLine("Press key to redefine or [RETURN] to end edit.");
      do {
        GetKeyOrMouse(key);
        if (key == 0) key = ClickedPictureKey(MouseEventRead());
      } while (key == 0);
      e = KeyOnPicture(key);
    } while (!e && key != KeyEnter && !(key == KeyEsc && !KeyWaiting()));
    if (key == KeyEnter || key == KeyEsc) break;
    ShowPromptLine("Select new key.");
    SetColour(Colour::Bar);
    ShowMappedKey(*e, key, charMap);
    ChooseOnGrid(cell, key, charMap);
    SetColour(Colour::Text);
    ShowMappedKey(*e, key, charMap);
  }
  // Space always types a space once the map is edited; a map only looked at
  // stays as stored.
  SettingsStep before = BeforeKeyboards("space key assigned");
  if (charMap != opened) charMap[' '] = ' ';
  RecordChange(std::move(before));
}
