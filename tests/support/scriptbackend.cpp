/*
 * Lets a test drive code that waits for keys, then read the result out of screen memory. A cell is
 * two bytes, character then attribute, so the readers of the live screen and of a copy differ only
 * in the array they index.
 */
#include "tests/support/scriptbackend.h"

#include <gtest/gtest.h>

#include "screenlib/colours.h"
#include "store/console.h"
#include "store/packedline.h"
#include "store/settings.h"

void ScriptBackend::ScriptEnded() {
  ADD_FAILURE() << "the program waited for a key after the end of the script";
  // ADD_FAILURE only records the failure and carries on; the throw is what gets out of the key
  // wait.
  throw ScriptExhausted{};
}

ScreenCopy ScreenNow() {
  ScreenCopy c;
  SaveScreen(c);
  return c;
}

std::string RowText(int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += static_cast<char>(CharAt(x, y));
  return s;
}

Byte CharAt(int x, int y) { return ScreenCells[CellOffset(x, y)]; }
Byte AttrAt(int x, int y) { return ScreenCells[CellOffset(x, y) + 1]; }

int RunUntilHalt(void (*body)()) {
  try {
    body();
  } catch (const ProgramHalt& h) {
    return h.code;
  }
  return -1;
}

std::string ShotRow(const ScreenCopy& shot, int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += static_cast<char>(ShotChar(shot, x, y));
  return s;
}

Byte ShotChar(const ScreenCopy& shot, int x, int y) { return shot[CellOffset(x, y)]; }
Byte ShotAttr(const ScreenCopy& shot, int x, int y) { return shot[CellOffset(x, y) + 1]; }

PackedLine PackedText(const std::string& text, Byte attr, int width) {
  std::vector<Byte> cells(static_cast<size_t>(width) * 2);
  for (int i = 0; i < width; ++i) {
    // Text longer than width is cut: "Main" at width 2 packs as "Ma".
    cells[2 * i] = i < static_cast<int>(text.size()) ? static_cast<Byte>(text[i]) : ' ';
    cells[2 * i + 1] = attr;
  }
  PackedLine packed;
  PackCells(cells.data(), width, packed);
  return packed;
}
