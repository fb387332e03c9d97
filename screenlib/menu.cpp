/*
 * Draws the function-key bar in one of two layouts and runs vertical menus. ShowMenu puts up the
 * title, prompt and box, then hands over to RunMenu, whose loop highlights one item, joins it to
 * the panel by a connector, draws that item's panel and waits for a key or click. The flag
 * wideKeyBar decides both which bar is drawn and where labels go, so after changing it DrawKeyBar
 * has to run before SetKeyLabel is used again. RunMenu also keeps currentHelpPage on the selected
 * item's page.
 */
#include "screenlib/menu.h"
#include "screenlib/helpkey.h"
#include "screenlib/helppage.h"

#include <algorithm>
#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/packedarea.h"

bool wideKeyBar = false;

void ResetMenuState() { wideKeyBar = false; }

namespace {

constexpr Byte horizontal = 0xC4, vertical = 0xB3;

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

void DrawWideKeyBar() {
  const std::string h6 = RepeatChar(horizontal, 6);
  // The top and middle rows are 80 characters each: 71 for ten joined boxes, 8 for the separate
  // Esc box and one blank. That fills the row, so the next PutText goes on at the start of the row
  // below without a MoveCursor.
  const std::string top = "\xDA" + Repeat(h6 + "\xC2", 9) + h6 + "\xBF" + "\xDA" + h6 + "\xBF" + " ";
  const std::string middle = "\xB3" + Repeat("      \xB3", 10) + "\xB3      \xB3" + " ";
  // 79 characters: the last cell stays unwritten so that the screen does not scroll.
  const std::string bottom = "\xC0" + Repeat(h6 + "\xC1", 9) + h6 + "\xD9" + "\xC0" + h6 + "\xD9";
  SetColour(Colour::KeyBox);
  MoveCursor(KeyBarArea.x, KeyBarArea.y);
  PutText(top);
  for (int i = 0; i < 3; ++i) PutText(middle);
  PutText(bottom);
  for (int k = 1; k <= 11; ++k) {
    // Set anew for each key, because SetKeyLabel leaves the colour at Text.
    SetColour(Colour::KeyName);
    if (k <= 10) {
      // A box and its border take 7 columns, so F1 starts at column 2 and F10 at 65. The Esc box
      // has a left border of its own, hence 73 and not 72.
      MoveCursor(7 * k - 5, KeyNameRow);
      PutText("  F" + NumberText(k, 2, 0) + " ");
    } else {
      MoveCursor(73, KeyNameRow);
      PutText(" ESC  ");
    }
    SetKeyLabel(k, "", "");
  }
  SetColour(Colour::Text);
}

// The fourth narrow box carries the labels of Esc, so it is named for Esc.
void DrawNarrowKeyBar() {
  const std::string h10 = RepeatChar(horizontal, NarrowKeyBoxWidth);
  SetColour(Colour::KeyBox);
  MoveCursor(NarrowKeyBarColumn, KeyBarArea.y);
  PutText("\xDA" + Repeat(h10 + "\xC2", 3) + h10 + "\xBF");
  for (int y = KeyBarArea.y + 1; y < KeyBarArea.Bottom(); ++y) {
    MoveCursor(NarrowKeyBarColumn, y);
    PutText("\xB3" + Repeat(std::string(NarrowKeyBoxWidth, ' ') + "\xB3", 4));
  }
  MoveCursor(NarrowKeyBarColumn, KeyBarArea.Bottom());
  PutText("\xC0" + Repeat(h10 + "\xC1", 3) + h10 + "\xD9");
  for (int k = 1; k <= 4; ++k) {
    SetColour(Colour::KeyName);
    MoveCursor(NarrowKeyBarColumn + (NarrowKeyBoxWidth + 1) * (k - 1) + 1, KeyNameRow);
    PutText(k < 4 ? "    F" + NumberText(k, 2, 0) + "   " : std::string("   ESC    "));
    SetKeyLabel(k < 4 ? k : 11, "", "");
  }
  SetColour(Colour::Text);
}

// The first `width` characters of text centred in a box of that width, an
// odd remainder going to the right.
std::string CentredLabel(std::string_view text, int width) {
  // The text must not be longer than width, or the count of blanks can turn negative and become a
  // huge size; SetKeyLabel cuts its labels first. Three characters in a width of 10 get 3 blanks
  // before and 4 after.
  std::string s(static_cast<size_t>((width - static_cast<int>(text.size())) / 2), ' ');
  s += text;
  s += std::string(static_cast<size_t>(width), ' ');
  return s.substr(0, static_cast<size_t>(width));
}

// The items a menu lays out: those present, at most MaxMenuItems.
int ShownItemCount(const MenuDef& menu) { return static_cast<int>(std::min<size_t>(menu.items.size(), MaxMenuItems)); }

// Pads with blanks so that the highlight covers the item's full width; a longer text is not cut.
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
  SetColour(Colour::Text);
}

void DrawConnector(int x, int w, int r) {
  // The column where the line bends. With x = 5 and w = 20 the three dashes fill columns 28 to 30
  // and the bend stands at 31.
  const int b = x + w + 6;
  constexpr int centre = MenuCentreRow, end = ConnectorEndColumn;
  SetColour(Colour::Connector);
  MoveCursor(x + w + 3, r);
  PutText(RepeatChar(horizontal, 3));
  if (r == centre) {
    MoveCursor(x + w + 5, centre);
    PutText(RepeatChar(horizontal, end - (x + w + 5) + 1));
  } else {
    // No MoveCursor is needed: the three dashes have left the cursor in the bend column.
    PutChar(r < centre ? 0xBF : 0xD9);
    MoveCursor(b, centre);
    PutChar(r < centre ? 0xC0 : 0xDA);
    for (int row = std::min(r, centre) + 1; row < std::max(r, centre); ++row) {
      MoveCursor(b, row);
      PutChar(vertical);
    }
    MoveCursor(b + 1, centre);
    PutText(RepeatChar(horizontal, end - b));
  }
  SetColour(Colour::Text);
}

}  // namespace

void DrawKeyBar() {
  if (wideKeyBar) {
    DrawWideKeyBar();
  } else {
    DrawNarrowKeyBar();
  }
}

// Labels are cut to 6 characters in both layouts. A key without a box in the current layout is
// ignored, such as 4 to 10 in the narrow bar.
void SetKeyLabel(int k, std::string_view upper, std::string_view lower) {
  upper = upper.substr(0, 6);
  lower = lower.substr(0, 6);
  int column = 0, width = 0;
  if (wideKeyBar) {
    if (k < 1 || k > 11) return;
    column = (WideKeyBoxWidth + 1) * (k - 1) + 2 + (k > 10 ? 1 : 0);
    width = WideKeyBoxWidth;
  } else {
    int box = (k >= 1 && k <= 3) ? k : (k == 11 ? 4 : 0);
    if (box == 0) return;
    column = (NarrowKeyBoxWidth + 1) * (box - 1) + NarrowKeyBarColumn + 1;
    width = NarrowKeyBoxWidth;
  }
  SetColour(Colour::KeyLabel);
  MoveCursor(column, KeyUpperLabelRow);
  PutText(CentredLabel(upper, width));
  MoveCursor(column, KeyLowerLabelRow);
  PutText(CentredLabel(lower, width));
  SetColour(Colour::Text);
}

int ShowMenu(int initial, const MenuDef& menu, KeyCode& key, const KeySet& exits, MenuChords* withChords) {
  // RunMenu needs at least one item: it reads the selected one at once and takes a remainder by
  // the item count.
  if (menu.items.empty()) FatalSettingsError("ERROR : ACCESS OF NON-EXISTANT MENU");
  SetColour(Colour::Title);
  MoveCursor(TitleColumn, TitleRow);
  PutText(menu.title.Text());
  SetColour(Colour::Frame);
  PutText(RepeatChar(0xCD, 40));
  if (withChords && !withChords->note.empty()) {
    ShowPromptLine(withChords->note);
  } else {
    ShowPromptLine("Press \x18,\x19 or a # to select.  [RETURN] to execute.");
  }
  const int n = ShownItemCount(menu);
  // Items stand on every second row, centred on the menu's centre row.
  SingleBox(MenuBoxColumn, MenuCentreRow - n, menu.itemWidth + 4, 2 * n + 1);
  // With 3 items the box reaches from 3 rows above the centre row to 3 below it, and the items
  // stand 2 above, on, and 2 below the centre.
  return RunMenu(MenuBoxColumn + 2, MenuCentreRow - n + 1, initial, menu, key, exits, withChords);
}

void DrawMenuItems(int x, int y, const MenuDef& menu) {
  SetColour(Colour::Text);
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
    SetColour(Colour::Text);
  }
  ClearArea(MenuPanelClear.x, MenuPanelClear.y, MenuPanelClear.w, MenuPanelClear.h);
  // The panel area has 12 rows; a further line would overwrite the frame.
  if (panel) DrawPackedLines(panel->lines, MenuPanelText);
  SetColour(Colour::Text);
}

int RunMenu(int x, int y, int initial, const MenuDef& menu, KeyCode& key, const KeySet& exits, MenuChords* withChords) {
  const int n = ShownItemCount(menu);
  const int w = menu.itemWidth;
  SingleBox(MenuPanelBox.x, MenuPanelBox.y, MenuPanelBox.w, MenuPanelBox.h);
  DrawMenuItems(x, y, menu);
  // An initial item outside the menu falls back to the first.
  int sel = (initial > 1 && initial <= n) ? initial : 1;
  for (;;) {
    const MenuItem& cur = menu.items[static_cast<size_t>(sel - 1)];
    const int r = y + 2 * (sel - 1);
    WriteItem(x, r, cur, w, Colour::Bar);
    // Wipes the connector of the item selected before. The height counts on y lying as far above
    // the centre row as the last item lies below it: for 3 items, 2 * 2 + 1 = 5 rows.
    ClearArea(x + w + 3, y, ConnectorEndColumn + 1 - (x + w + 3), 2 * (MenuCentreRow - y) + 1);
    DrawConnector(x, w, r);
    DrawMenuPanel(cur.page);
    MoveCursor(1, 1);
    currentHelpPage = cur.page;
    // A click on an item is its digit, on the selected one Enter.
    do {
      if (withChords) {
        GetKeyOrChord(key, withChords->chord, withChords->chords, true);
        if (withChords->chord != 0) return sel;  // the highlight stays
      } else {
        GetKeyOrMouse(key);
      }
      // Key 0 stands for a mouse event; a click beside the items leaves it 0, and the wait goes
      // on.
      if (key != 0) break;
      const MouseEvent e = MouseEventRead();
      for (int i = 1; i <= n; ++i) {
        if (IsClickAt(e, x, y + 2 * (i - 1), w)) key = i == sel ? KeyEnter : static_cast<KeyCode>('0' + i);
      }
    } while (key == 0);
    // An exit key acts like any other key first; only the highlight stays.
    const bool leaving = exits.Contains(key);
    // Must come before sel changes, since r and cur still belong to the old item. If Down is an
    // exit key and item 2 of 3 is selected, 3 is returned while item 2 stays highlighted.
    if (!leaving) WriteItem(x, r, cur, w, Colour::Text);
    if (key == KeyDown) {
      // Wraps round: with 4 items, 4 % 4 + 1 gives 1.
      sel = sel % n + 1;
    } else if (key == KeyUp) {
      sel = sel == 1 ? n : sel - 1;
    } else if (key >= '1' && key <= '9') {
      if (key - '0' > n) {
        SoundBell();
      } else {
        // A digit only moves the selection; the menu ends on it only if it is among the exits.
        sel = key - '0';
      }
    } else if (key != KeyEsc && key != KeyEnter && !leaving) {
      SoundBell();
    }
    if (leaving) return sel;
  }
}
