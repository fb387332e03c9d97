#include "drillset/listscreen.h"

#include <algorithm>
#include <array>

#include "drillset/colourpicker.h"
#include "drillset/helpeditor.h"
#include "drillset/paneleditor.h"
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "screenlib/settings.h"

namespace {

constexpr int pageRows = 16;
constexpr int rowWidth = 74;  // columns 3..76

struct ListRow {
  std::string caption;  // two blanks (or a marker and a blank) and the entry's text
  int entry = 0;
};

struct ListPage {
  std::array<ListRow, pageRows> rows;
  int count = 0;
  int last = 0;
};

int Capacity(int listKind) {
  switch (listKind) {
    case 1:
    case 2:
    case 6:
      return 30;
    case 3:
      return KeyboardCount;
    case 4:
    case 5:
      return PromptCount;
    default:
      return 0;
  }
}

std::string EntryText(int listKind, int n) {
  switch (listKind) {
    case 1:
      return panels[n - 1].name.Text();
    case 2:
      return helpPages[n - 1].name.Text();
    case 3:
      return keyboardSet.keyboards[n - 1].name.Text();
    case 4:
      return prompts.pairs[n - 1].lineA.Text();
    case 5:
      return prompts.pairs[n - 1].lineB.Text();
    default:
      return colours[n - 1].name.Text();
  }
}

std::string Caption(int listKind, int n) {
  std::string text;
  EntryName(listKind, n, text);
  return ("  " + text).substr(0, 78);
}

std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

void SetRowColour(int listKind, const ListRow& row) { SetColour(listKind == 6 ? row.entry : 1); }

void DrawRow(int listKind, const ListRow& row, int y) {
  SetRowColour(listKind, row);
  MoveCursor(3, y);
  PutText(std::string_view(row.caption).substr(0, rowWidth));
  SetColour(1);
}

void SetListKeyLabels(int listKind) {
  switch (listKind) {
    case 3:
      SetKeyLabel(9, "Delete", "Keybrd");
      SetKeyLabel(10, " Add", "Keybrd");
      break;
    case 4:
    case 5:
      SetKeyLabel(9, "Delete", "Prompt");
      SetKeyLabel(10, " Add", "Prompt");
      break;
    case 6:
      SetKeyLabel(8, " Std. ", "Colors");
      break;
    default:
      break;
  }
}

ListPage BuildPage(int listKind, int top) {
  ListPage page;
  if (top == 0) return page;
  // Row 1 stands for top even when its text has become empty since.
  for (int n = top; n != 0 && page.count < pageRows; n = NextEntry(listKind, n)) {
    page.rows[static_cast<size_t>(page.count)] = {Caption(listKind, n), n};
    ++page.count;
  }
  page.last = page.rows[static_cast<size_t>(page.count - 1)].entry;
  return page;
}

void ResetColours() {
  for (int j = 0; j < ColourCount; ++j) colours[static_cast<size_t>(j)].attr = defaultColours[static_cast<size_t>(j)];
}

// Enter, Esc, F8, F9 and F10 belong to the editor of the section. The
// keyboard and prompt list editors are not linked into this program yet.
void HandToEditor(int listKind, KeyCode key, int current, int selectedRow) {
  if (key == KeyEnter && listKind == 1) EditPanel(current);
  if (key == KeyEnter && listKind == 2) EditHelpPage(current);
  if (key == KeyEnter && listKind == 6) {
    ColourEntry& entry = *ColourAt(current);
    // The picker previews the colour exactly over the selected row.
    PickColour(0, entry.attr, 3, selectedRow + 1, "  " + entry.name.Text());
  }
  if (listKind == 6 && key == KeyF8) ResetColours();
}

}  // namespace

void EntryName(int listKind, int& n, std::string& caption) {
  if (n > Capacity(listKind)) {
    n = 0;
    return;
  }
  caption = n >= 1 ? EntryText(listKind, n).substr(0, 80) : std::string();
}

int NextEntry(int listKind, int n) {
  for (;;) {
    ++n;
    std::string text;
    EntryName(listKind, n, text);
    if (n == 0 || !text.empty()) return n;
  }
}

int PrevEntry(int listKind, int n) {
  for (int m = std::min(n, Capacity(listKind) + 1) - 1; m >= 1; --m) {
    std::string text;
    EntryName(listKind, m, text);
    if (!text.empty()) return m;
  }
  return 0;
}

void RunListScreen(int listKind, KeyCode& key) {
  ClearWorkArea();
  ScreenCopy saved;
  SaveScreen(saved);
  SetListKeyLabels(listKind);
  int top = NextEntry(listKind, 0);
  key = ' ';
  int selected = 1;
  while (key != KeyEsc) {
    ShowPromptLine("Press PgUp, PgDn, \x18,\x19 .  [RETURN] to edit.");
    // An entry added to a list that was empty becomes the first row.
    if (top == 0) top = NextEntry(listKind, 0);
    ListPage page = BuildPage(listKind, top);
    KeySet accepted{KeyEnter, KeyEsc, KeyF8, KeyF9, KeyF10};
    if (page.count > 0 && PrevEntry(listKind, top) > 0) {
      page.rows[0].caption[0] = '\x18';
      accepted.Add(KeyPgUp);
    }
    if (page.count > 0 && NextEntry(listKind, page.last) > 0) {
      page.rows[static_cast<size_t>(page.count - 1)].caption[0] = '\x19';
      accepted.Add(KeyPgDn);
    }
    // Cleared in the prompt line's colour, which is still current.
    ClearArea(3, 2, rowWidth, pageRows);
    for (int i = 0; i < page.count; ++i) DrawRow(listKind, page.rows[static_cast<size_t>(i)], i + 2);
    if (selected < 1 || selected > page.count) selected = 1;

    do {
      const ListRow* row = page.count > 0 ? &page.rows[static_cast<size_t>(selected - 1)] : nullptr;
      if (row) {
        SetColour(7);
        MoveCursor(3, selected + 1);
        PutText(Padded(row->caption, rowWidth));
        SetColour(1);
      }
      GetKey(key);
      if (row) {
        SetColour(1);
        MoveCursor(3, selected + 1);
        PutText(std::string(rowWidth, ' '));
        DrawRow(listKind, *row, selected + 1);
      }
      if (key == KeyUp) {
        if (selected > 1) {
          --selected;
        } else {
          key = KeyPgUp;
        }
      } else if (key == KeyDown) {
        if (selected < page.count) {
          ++selected;
        } else {
          key = KeyPgDn;
        }
      }
    } while (!accepted.Contains(key));

    const int current = page.count > 0 ? page.rows[static_cast<size_t>(selected - 1)].entry : 0;
    if (key == KeyPgUp) {
      for (int i = 0; i < pageRows; ++i) {
        int previous = PrevEntry(listKind, top);
        if (previous == 0) break;
        top = previous;
      }
    } else if (key == KeyPgDn) {
      top = NextEntry(listKind, page.last);
    } else if (key == KeyEnter) {
      if (current > 0) HandToEditor(listKind, key, current, selected);
    } else {
      HandToEditor(listKind, key, current, selected);
    }
  }
  ClearWorkArea();
  RestoreScreen(saved);
}
