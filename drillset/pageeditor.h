// Typing into a rectangle of the screen cells: the editing loop shared by the
// panel and help page editors. The screen is the text while it runs.
#pragma once

#include "screenlib/console.h"
#include "screenlib/keys.h"

// The edit area: columns minX..maxX of rows minY..maxY.
struct PageArea {
  int minX = 1, minY = 1, maxX = 1, maxY = 1;
};

// What the caller keeps from one call to the next, so that it survives a page
// or background change.
struct PageEditState {
  int x = 1, y = 1;  // the cursor cell; clamped into the area at each step
  Byte paintAttr = 0;  // the colour cells are painted with
  bool paint = false;  // every cell the cursor stands on takes paintAttr
  bool insert = false;  // typing shifts the rest of the row
};

// Edits the area until a key of exitKeys, which is left in key; the cursor is
// returned as the key left it, not clamped. A page number above 0 is shown in
// the status line, as is the background attribute.
void EditPage(PageEditState& state, const PageArea& area, int pageNumber, Byte background, const KeySet& exitKeys,
              KeyCode& key);
