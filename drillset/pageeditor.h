// Typing into a rectangle of the screen cells: the editing loop shared by the
// panel and help page editors, and what both draw around it. The screen is
// the text while the loop runs.
#pragma once

#include <optional>
#include <vector>

#include "drillset/undopage.h"
#include "screenlib/areas.h"
#include "screenlib/keys.h"
#include "store/console.h"

// What the caller keeps from one call to the next, so that it survives a page
// or background change.
struct PageEditState {
  int x = 1, y = 1;     // the cursor cell; clamped into the area at each step
  Byte paintAttr = 0;   // the colour cells are painted with
  bool paint = false;   // every cell the cursor stands on takes paintAttr
  bool insert = false;  // typing shifts the rest of the row
  // With a history, each key's change of the page is a step of it, and Alt+U
  // and Alt+E end the call with key 0 and the chord left here, for the
  // editor to act on (TakePageStep). Without one they ring the bell.
  PageHistory* history = nullptr;
  Byte chord = 0;
  bool holdPaint = false;  // after an undo or redo: no paint before the next key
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

// After EditPage ended on Alt+U or Alt+E: the step the chord acts on, taken
// from the history and exchanged with the screen rows, the cursor, the
// painting colour and the modes (and, for a step of the editor, the page number and the
// background); none, and the bell, when there is nothing to undo or redo.
// The editor exchanges the step's lines, then gives it back with
// ReturnPageStep.
std::optional<PageStep> TakePageStep(PageEditState& state, int& pageNumber, Byte& background);
void ReturnPageStep(PageEditState& state, PageStep step);
// A new step of the editor: the cursor and the painting colour as they are,
// the page number and background given; the caller adds the rows and lines
// as they are before the change, makes it, then keeps the step, which goes
// into the history when it changed something (rows that the change left as
// they were are left out).
PageStep EditorStep(const PageEditState& state, int pageNumber, Byte background);
void KeepPageStep(PageEditState& state, PageStep step, int pageNumber, Byte background);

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
