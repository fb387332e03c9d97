// The fixture of the page, panel and help page editor tests: colours 1 and 2
// set, keyboard 1 left to right and keyboard 2 right to left (both typing
// each key as itself), keyboard 1 current, and a screen in attribute 0x33
// for the editors to cover and give back.
#pragma once

#include <string>

#include "screenlib/colours.h"
#include "store/packedline.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

class PictureEditorTest : public ScreenTest {
 protected:
  ScreenCopy before{};

  void SetUp() override {
    ScreenTest::SetUp();
    colours[0].attr = 0x0F;
    colours[1].attr = 0x04;
    for (int k = 0; k < 2; ++k) {
      KeyboardDef& kb = keyboardSet.keyboards[static_cast<size_t>(k)];
      kb.name.Set(k == 0 ? "Left to right" : "Right to left");
      for (int c = 0; c < 128; ++c) kb.charMap[static_cast<size_t>(c)] = static_cast<Byte>(c);
      kb.leftToRight = k == 0 ? 1 : 0;
    }
    currentKeyboard = 1;
    SetAttr(0x33);
    ClearWindow();
    SaveScreen(before);
  }

  // The characters of a packed line of `cells` cells, blanks at the end left out.
  static std::string LineText(std::string_view line, int cells) {
    Byte row[2 * 84];
    UnpackCells(line, row, cells);
    std::string s;
    for (int c = 0; c < cells; ++c) s += static_cast<char>(row[2 * c]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static bool ScreenIs(const ScreenCopy& expected) {
    ScreenCopy now;
    SaveScreen(now);
    return now == expected;
  }
};
