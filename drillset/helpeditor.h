// Editing a help text page by page, with lines flowing across the pages on
// delete and insert.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "store/settings.h"

// Edits help page n (the list screen's Enter).
void EditHelpPage(int n);

// A help text while one of its pages is on the screen: the page's 18 rows
// exist only as screen cells, between the lines before and after it. Both
// ends of the page are reached in constant time, so turning pages and moving
// lines across them cost the same on a long text as on a short one.
struct HelpEditText {
  std::vector<PackedLine> before;  // in order; back() is the last line before the page
  std::deque<PackedLine> after;    // in order; front() is the first line after the page
};

// Shows the 18 lines at the front of `after` (blank rows past the end) and
// takes them out of the text.
void ShowTextPage(HelpEditText& text, Byte background);
// Packs the 18 rows on the screen back in front of `after`.
void StoreTextPage(HelpEditText& text);
// Removes the blank lines at the end of the whole text; lineCount is the
// number of lines left.
void TrimText(HelpEditText& text, Byte background, std::int16_t& lineCount);
// Takes the first line after the page out of the text and hands it back.
PackedLine RemoveLine(HelpEditText& text);
