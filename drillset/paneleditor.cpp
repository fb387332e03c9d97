#include "drillset/paneleditor.h"

#include <algorithm>
#include <cstring>

#include "drillset/colourpicker.h"
#include "drillset/pageeditor.h"
#include "screenlib/colours.h"
#include "screenlib/packedline.h"
#include "screenlib/settings.h"

namespace {

constexpr int panelRows = 12, panelCells = 32;
constexpr PageArea textArea{43, 4, 43 + panelCells - 1, 4 + panelRows - 1};

Byte* RowCells(int x, int y) { return &ScreenCells[CellOffset(x, y)]; }

// Moves the whole screen row, frame included, which is the same on every row.
void CopyScreenRow(int fromY, int toY) {
  std::memmove(RowCells(1, toY), RowCells(1, fromY), 2 * ScreenColumns);
}

void BlankTextRow(int y, Byte background) {
  Byte* cells = RowCells(textArea.minX, y);
  for (int i = 0; i < panelCells; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = background;
  }
}

bool IsBlankTextRow(int y, Byte background) {
  const Byte* cells = RowCells(textArea.minX, y);
  for (int i = 0; i < panelCells; ++i)
    if (cells[2 * i] != ' ' || cells[2 * i + 1] != background) return false;
  return true;
}

void DeletePanelLine(int y, Byte background) {
  for (int r = y; r < textArea.maxY; ++r) CopyScreenRow(r + 1, r);
  BlankTextRow(textArea.maxY, background);
}

// The last row is pushed out of the panel.
void InsertPanelLine(int y, Byte background) {
  for (int r = textArea.maxY; r > y; --r) CopyScreenRow(r - 1, r);
  BlankTextRow(y, background);
}

}  // namespace

void DrawPanel(int n) {
  PanelDef* panel = PanelAt(n);
  if (!panel) return;
  SingleBox(40, 3, 38, 14);
  SetAttr(panel->background);
  ClearArea(42, 4, 34, 12);
  // The box has 12 rows; further lines are not shown.
  const size_t shown = std::min<size_t>(panel->lines.size(), panelRows);
  for (size_t i = 0; i < shown; ++i)
    UnpackCells(panel->lines[i], RowCells(textArea.minX, textArea.minY + static_cast<int>(i)), panelCells);
  SetColour(1);
}

void SavePanel(int n) {
  PanelDef* panel = PanelAt(n);
  if (!panel) return;
  // Blank rows at the bottom are dropped; the first row always stays.
  int last = textArea.maxY;
  while (last > textArea.minY && IsBlankTextRow(last, panel->background)) --last;
  panel->lines.clear();
  panel->lineCount = static_cast<std::int16_t>(last - textArea.minY + 1);
  for (int row = textArea.minY; row <= last; ++row) {
    PackedLine line;
    PackCells(RowCells(textArea.minX, row), panelCells, line);
    panel->lines.push_back(std::move(line));
  }
}

void EditPanel(int n) {
  PanelDef* panel = PanelAt(n);
  if (!panel) return;
  ScreenCopy saved;
  SaveScreen(saved);
  SetColour(1);
  ClearArea(1, 1, 80, 20);
  SingleBox(1, 1, 80, 19);
  DrawPanel(n);
  const ColourEntry* normal = ColourAt(1);
  PageEditState state{textArea.minX, textArea.minY, normal->attr, false, true};
  const KeySet exits{KeyEsc, KeyF4, KeyF7, KeyF8, KeyF10};
  KeyCode key = 0;
  do {
    EditPage(state, textArea, 0, panel->background, exits, key);
    if (key == KeyF4) {
      SavePanel(n);
      PickColour(2, panel->background, 17, 20, "Background color");
      DrawPanel(n);
    } else if (key == KeyF7) {
      DeletePanelLine(std::clamp(state.y, textArea.minY, textArea.maxY), panel->background);
    } else if (key == KeyF8) {
      InsertPanelLine(std::clamp(state.y, textArea.minY, textArea.maxY), panel->background);
    }
  } while (key != KeyF10 && key != KeyEsc);
  // Esc keeps the changes as F10 does.
  SavePanel(n);
  RestoreScreen(saved);
}
