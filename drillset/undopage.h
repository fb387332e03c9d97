// The undo history of a page editor (panels, help pages) while it is open:
// each key's change of the page is a step, and so is each change the editor
// around the page loop makes (a row deleted or inserted, a page turned, the
// background changed). A step holds what it puts back: screen rows, the
// cursor, the painting colour and the modes, and for the editor's steps the page number,
// the background and the help text's lines around the page.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "screenlib/undostack.h"
#include "store/console.h"
#include "store/settings.h"

// One whole screen row, characters and attributes.
struct PageRowImage {
  int y = 0;
  std::array<Byte, 2 * ScreenColumns> cells{};
};
PageRowImage RowImage(int y);
bool RowIsOnScreen(const PageRowImage& row);  // the screen row holds these cells now
// Exchanges the row's cells with the screen's: the image then holds what was there.
void SwapRowImage(PageRowImage& row);

// Lines of a help text around the page on screen, as a step puts them back:
// `before` from beforeKeep on becomes beforeTail; the first afterHeadCount
// lines of `after` become afterHead; its last afterTailCount lines become
// afterTail. Exchanged, not copied, so the same splice then undoes itself.
struct TextSplice {
  std::size_t beforeKeep = 0;
  std::vector<PackedLine> beforeTail;
  std::size_t afterHeadCount = 0;
  std::vector<PackedLine> afterHead;
  std::size_t afterTailCount = 0;
  std::vector<PackedLine> afterTail;
};

struct PageStep {
  int x = 1, y = 1;            // the cursor it puts back
  int otherX = 1, otherY = 1;  // the cursor for the other way
  Byte paintAttr = 0;
  bool paint = false, insert = false;  // the modes it puts back
  std::vector<PageRowImage> rows;
  bool ofEditor = false;  // the page number and the background go with it
  int pageNumber = 0;
  Byte background = 0;
  std::unique_ptr<TextSplice> lines;  // the help editor's steps: the lines too
};

using PageHistory = UndoStack<PageStep>;

std::size_t StepBytes(const PageStep& step);
// The screen rows from..to (whole rows) as they are now.
void KeepRows(PageStep& step, int from, int to);
