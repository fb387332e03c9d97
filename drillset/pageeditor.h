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
};

// Edits the cells of the area until a key of exitKeys, which is left in key;
// the cursor is returned as the key left it, not clamped. A page number above
// 0 is shown in the status line, as is the background attribute.
void EditPage(PageEditState& state, const Area& area, int pageNumber, Byte background, const KeySet& exitKeys,
              KeyCode& key);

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
