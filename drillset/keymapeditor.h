// The key assignment editor: which character each key of the keyboard picture
// types under one keyboard definition.
#pragma once

#include <array>

#include "screenlib/keys.h"

using CharMap = std::array<Byte, 128>;

// Edits the map in place; key receives the key that ended the editor (Enter
// or Esc).
void EditKeyMap(CharMap& charMap, KeyCode& key);
void DrawKeyMapPicture(const CharMap& charMap);
// One cell of the character grid (rows 0..14 characters, row 15 the entry for
// no assignment) in the current colour.
void ShowGridCell(int col, int row);
