#include "screenlib/menu.h"

#include <algorithm>
#include <string>

#include "screenlib/colours.h"
#include "screenlib/packedline.h"

bool wideKeyBar = false;
std::int16_t currentHelpPage = 0;

namespace {

constexpr Byte horizontal = 0xC4, vertical = 0xB3;

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

void DrawWideKeyBar() {
  const std::string h6 = RepeatChar(horizontal, 6);
  const std::string top = "\xDA" + Repeat(h6 + "\xC2", 9) + h6 + "\xBF" + "\xDA" + h6 + "\xBF" + " ";
  const std::string middle = "\xB3" + Repeat("      \xB3", 10) + "\xB3      \xB3" + " ";
  // 79 characters: the last cell stays unwritten so that the screen does not scroll.
  const std::string bottom = "\xC0" + Repeat(h6 + "\xC1", 9) + h6 + "\xD9" + "\xC0" + h6 + "\xD9";
  SetColour(11);
  MoveCursor(1, 21);
  PutText(top);
  for (int i = 0; i < 3; ++i) PutText(middle);
  PutText(bottom);
  for (int k = 1; k <= 11; ++k) {
    SetColour(12);
    if (k <= 10) {
      MoveCursor(7 * k - 5, 22);
      PutText("  F" + NumberText(k, 2, 0) + " ");
    } else {
      MoveCursor(73, 22);
      PutText(" ESC  ");
    }
    SetKeyLabel(k, "", "");
  }
  SetColour(1);
}

// The fourth narrow box carries the labels of Esc, so it is named for Esc.
void DrawNarrowKeyBar() {
  const std::string h10 = RepeatChar(horizontal, 10);
  SetColour(11);
  MoveCursor(18, 21);
  PutText("\xDA" + Repeat(h10 + "\xC2", 3) + h10 + "\xBF");
  for (int y = 22; y <= 24; ++y) {
    MoveCursor(18, y);
    PutText("\xB3" + Repeat("          \xB3", 4));
  }
  MoveCursor(18, 25);
  PutText("\xC0" + Repeat(h10 + "\xC1", 3) + h10 + "\xD9");
  for (int k = 1; k <= 4; ++k) {
    SetColour(12);
    MoveCursor(11 * k + 8, 22);
    PutText(k < 4 ? "    F" + NumberText(k, 2, 0) + "   " : std::string("   ESC    "));
    SetKeyLabel(k < 4 ? k : 11, "", "");
  }
  SetColour(1);
}

// The first `width` characters of text centred in a box of that width, an
// odd remainder going to the right.
std::string CentredLabel(std::string_view text, int width) {
  std::string s(static_cast<size_t>((width - static_cast<int>(text.size())) / 2), ' ');
  s += text;
  s += std::string(static_cast<size_t>(width), ' ');
  return s.substr(0, static_cast<size_t>(width));
}

// The items a menu lays out: those present, at most MaxMenuItems.
int ShownItemCount(const MenuDef& menu) {
  return static_cast<int>(std::min<size_t>(menu.items.size(), MaxMenuItems));
}

std::string PaddedText(const MenuItem& item, int width) {
  std::string s = item.text.Text();
  if (static_cast<int>(s.size()) < width) s.append(static_cast<size_t>(width - static_cast<int>(s.size())), ' ');
  return s;
}

void WriteItem(int x, int y, const MenuItem& item, int width, int colour) {
  MoveCursor(x, y);
  SetColour(colour);
  PutText(PaddedText(item, width));
  NewLine();
  SetColour(1);
}

void DrawConnector(int x, int w, int r) {
  const int b = x + w + 6;
  SetColour(8);
  MoveCursor(x + w + 3, r);
  PutText(RepeatChar(horizontal, 3));
  if (r == 10) {
    MoveCursor(x + w + 5, 10);
    PutText(RepeatChar(horizontal, 40 - (x + w + 5) + 1));
  } else {
    PutChar(r < 10 ? 0xBF : 0xD9);
    MoveCursor(b, 10);
    PutChar(r < 10 ? 0xC0 : 0xDA);
    for (int row = std::min(r, 10) + 1; row < std::max(r, 10); ++row) {
      MoveCursor(b, row);
      PutChar(vertical);
    }
    MoveCursor(b + 1, 10);
    PutText(RepeatChar(horizontal, 40 - b));
  }
  SetColour(1);
}

}  // namespace

void DrawKeyBar() {
  if (wideKeyBar) {
    DrawWideKeyBar();
  } else {
    DrawNarrowKeyBar();
  }
}

void SetKeyLabel(int k, std::string_view upper, std::string_view lower) {
  upper = upper.substr(0, 6);
  lower = lower.substr(0, 6);
  int column = 0, width = 0;
  if (wideKeyBar) {
    if (k < 1 || k > 11) return;
    column = 7 * (k - 1) + 2 + (k > 10 ? 1 : 0);
    width = 6;
  } else {
    int box = (k >= 1 && k <= 3) ? k : (k == 11 ? 4 : 0);
    if (box == 0) return;
    column = 11 * (box - 1) + 19;
    width = 10;
  }
  SetColour(13);
  MoveCursor(column, 23);
  PutText(CentredLabel(upper, width));
  MoveCursor(column, 24);
  PutText(CentredLabel(lower, width));
  SetColour(1);
}

int ShowMenu(int initial, const MenuDef& menu, KeyCode& key, const KeySet& exits) {
  if (menu.items.empty()) FatalSettingsError("ERROR : ACCESS OF NON-EXISTANT MENU");
  SetColour(3);
  MoveCursor(4, 1);
  PutText(menu.title.Text());
  SetColour(2);
  PutText(RepeatChar(0xCD, 40));
  ShowPromptLine("Press \x18,\x19 or a # to select.  [RETURN] to execute.");
  const int n = ShownItemCount(menu);
  SingleBox(5, 10 - n, menu.itemWidth + 4, 2 * n + 1);
  return RunMenu(7, 11 - n, initial, menu, key, exits);
}

void DrawMenuItems(int x, int y, const MenuDef& menu) {
  SetColour(1);
  const int n = ShownItemCount(menu);
  for (int i = 0; i < n; ++i) {
    MoveCursor(x, y + 2 * i);
    PutText(menu.items[static_cast<size_t>(i)].text.Text());
    NewLine();
  }
}

void DrawMenuPanel(int page) {
  const PanelDef* panel = PanelAt(page);
  if (panel) {
    SetAttr(panel->background);
  } else {
    SetColour(1);
  }
  ClearArea(44, 4, 34, 12);
  if (panel) {
    // The panel area has 12 rows; a further line would overwrite the frame.
    const size_t count = std::min<size_t>(panel->lines.size(), 12);
    for (size_t i = 0; i < count; ++i)
      UnpackCells(panel->lines[i], &ScreenCells[CellOffset(45, 4 + static_cast<int>(i))], 32);
  }
  SetColour(1);
}

int RunMenu(int x, int y, int initial, const MenuDef& menu, KeyCode& key, const KeySet& exits) {
  const int n = ShownItemCount(menu);
  const int w = menu.itemWidth;
  SingleBox(42, 3, 38, 14);
  DrawMenuItems(x, y, menu);
  int sel = (initial > 1 && initial <= n) ? initial : 1;
  for (;;) {
    const MenuItem& cur = menu.items[static_cast<size_t>(sel - 1)];
    const int r = y + 2 * (sel - 1);
    WriteItem(x, r, cur, w, 7);
    ClearArea(x + w + 3, y, 41 - (x + w + 3), 2 * (10 - y) + 1);
    DrawConnector(x, w, r);
    DrawMenuPanel(cur.page);
    MoveCursor(1, 1);
    currentHelpPage = cur.page;
    GetKey(key);
    // An exit key acts like any other key first; only the highlight stays.
    const bool leaving = exits.Contains(key);
    if (!leaving) WriteItem(x, r, cur, w, 1);
    if (key == KeyDown) {
      sel = sel % n + 1;
    } else if (key == KeyUp) {
      sel = sel == 1 ? n : sel - 1;
    } else if (key >= '1' && key <= '9') {
      if (key - '0' > n) {
        SoundBell();
      } else {
        sel = key - '0';
      }
    } else if (key != KeyEsc && key != KeyEnter && !leaving) {
      SoundBell();
    }
    if (leaving) return sel;
  }
}
