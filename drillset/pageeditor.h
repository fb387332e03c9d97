// Typing into a rectangle of the screen cells: the editing loop shared by the
// panel and help page editors, and what both draw around it. The screen is
// the text while the loop runs.
#pragma once

#include <vector>

#include "screenlib/areas.h"
#include "store/console.h"
#include "screenlib/keys.h"

// What the caller keeps from one call to the next, so that it survives a page
// or background change.
struct PageEditState {
  int x = 1, y = 1;     // the cursor cell; clamped into the area at each step
  Byte paintAttr = 0;   // the colour cells are painted with
  bool paint = false;   // every cell the cursor stands on takes paintAttr
  bool insert = false;  // typing shifts the rest of the row
  // A block being marked: the rectangle from this corner to the cursor,
  // shown in other colours while a key is awaited (the cells keep their own).
  bool marking = false;
  int markX = 1, markY = 1;
};

// Marks the block from one corner to the other, the cursor on the second
// (the mouse's drag marks with it); both are clamped into the area.
void MarkBlock(PageEditState& state, int fromX, int fromY, int toX, int toY);

// Edits the cells of the area until a key of exitKeys, which is left in key;
// Shift with the arrows marks a block, Alt+C copies it, Alt+X cuts it (its
// cells blank in the background), Alt+V pastes the block copied last in the
// run at the cursor, cut to the area;
// the cursor is returned as the key left it, not clamped. A page number above
// 0 is shown in the status line, as is the background attribute.
void EditPage(PageEditState& state, const Area& area, int pageNumber, Byte background, const KeySet& exitKeys,
              KeyCode& key);

// Where a cut or a paste of a block is recorded as one step of the undo
// history, called before it changes the rows fromY..toY.
void RecordBlockStep(PageEditState& state, int fromY, int toY);

// The editor screen: rows 1..20 cleared and framed.
void DrawPageEditorFrame();
// The background picker, previewed on the status line's "Background color".
void PickPageBackground(Byte& background);

// Rows of an area: its cells blank in attr, or whether they all are.
void BlankAreaRow(const Area& area, int y, Byte attr);
bool AreaRowIsBlank(const Area& area, int y, Byte attr);
// The whole screen row, characters and attributes.
void CopyScreenRow(int fromY, int toY);
// The area's cells, characters and attributes, row by row: the editors keep
// the cells they drew to tell whether the user changed anything.
std::vector<Byte> AreaCells(const Area& area);
