// The fixture of the editor screens: the wide key bar on screen with the
// list screen's labels of F9 and F10, colour n as attribute 0x10 + n, and
// keys that arrive one at a time as a user types them (a lone Esc is never
// taken for the start of a key sequence).
#pragma once

#include <string_view>

#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

class EditorTest : public ScreenTest {
 protected:
  void SetUpEditor(std::string_view labelLine) {
    ScreenTest::SetUp();
    script.typeAhead = false;
    for (int i = 1; i <= 15; ++i) ColourAt(i)->attr = static_cast<Byte>(0x10 + i);
    wideKeyBar = true;
    DrawKeyBar();
    SetKeyLabel(9, "Delete", labelLine);
    SetKeyLabel(10, " Add", labelLine);
  }
};
