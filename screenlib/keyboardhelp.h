// The keyboard picture (F2 in a field) and the keyboard choice row (F3).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "store/console.h"

// Where a character key's two characters stand in the keyboard picture: the
// shifted one at (x, y), the unshifted one below it.
struct KeyPosition {
  std::int16_t x, y;
  Byte shifted, unshifted;
};
constexpr int KeyPositionCount = 49;
extern const std::array<KeyPosition, KeyPositionCount> keyPositions;

// The picture's box lines, x and y for the full-screen picture; dx and dy
// move them (the key assignment editor draws them 13 left and 1 up).
void DrawKeyboardLines(int dx, int dy);

void ShowKeyboardHelp();
void DrawKeyboardPicture();
// style: 0 (or -2) any keyboard, 1 the normal ones with defaultNormal, 2 the
// alternate ones with defaultAlternate. Returns the keyboard the choice
// opened on (the first listed when currentKeyboard was not listed), so a
// caller can tell a choice the user moved from one merely confirmed.
std::int16_t ChooseKeyboard(int style);
