// Texts in reading (logical) order and the screen order the settings store:
// the Unicode bidirectional algorithm (FriBidi) lays a text out as the screen
// shows it, left to right. Texts are bytes of the display code page; each
// byte takes the bidirectional class of its glyph (the Hebrew letters of 862
// run right to left).
#pragma once

#include <string>
#include <vector>

#include "store/console.h"

enum class BaseDirection { Auto, LeftToRight, RightToLeft };

// The screen order of reading. Auto takes the base direction from the first
// strong letter (left to right when there is none). With width > 0 the text
// fills a row of that many cells: blanks are added at its end first, so a
// right-to-left text stands at the right end of the row. Brackets in right-
// to-left runs are mirrored where the code page has the mirrored glyph.
std::string ScreenOrder(const std::string& reading, BaseDirection direction, int codePage, int width = 0);

// The reading order of a screen text, and the base direction that lays it out
// again exactly (width as for ScreenOrder; blanks a row adds are dropped from
// the end). False when the text reads as it stands (no right-to-left letters,
// or the same in both orders) or when no reading order gives it back.
bool ReadingOrder(const std::string& screen, int codePage, int width, std::string& reading, BaseDirection& direction);

// Rows of cells (character, attribute pairs, width cells) between the two
// orders, every attribute following its character. CellsInScreenOrder lays
// out a row given in reading order (the row's blanks at its end, so a right-
// to-left text stands at the right end); CellsInReadingOrder finds the
// reading order that lays out again exactly as the screen row, false where
// there is none for that base direction.
std::vector<Byte> CellsInScreenOrder(const Byte* reading, int width, BaseDirection direction, int codePage);
bool CellsInReadingOrder(const Byte* screen, int width, BaseDirection direction, int codePage,
                         std::vector<Byte>& reading);
