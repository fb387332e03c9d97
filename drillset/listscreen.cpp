#include "drillset/listscreen.h"

#include <algorithm>
#include <array>

#include "drillset/editors.h"
#include "drillset/sections.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "screenlib/screenguard.h"

namespace {

constexpr int pageRows = ListArea.h;
constexpr int rowWidth = ListArea.w;

struct ListRow {
  std::string caption;  // two blanks (or a marker and a blank) and the entry's text
  int entry = 0;
};

struct ListPage {
  std::array<ListRow, pageRows> rows;
  int count = 0;
  int last = 0;
};

std::string Caption(ListKind listKind, int n) {
  std::string text;
  EntryName(listKind, n, text);
  return ("  " + text).substr(0, 78);  // the caption's length
}

std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

void SetRowColour(ListKind listKind, const ListRow& row) { SetColour(Section(listKind).rowsInOwnColour ? row.entry : Colour::Text); }

void DrawRow(ListKind listKind, const ListRow& row, int y) {
  SetRowColour(listKind, row);
  MoveCursor(ListArea.x, y);
  PutText(std::string_view(row.caption).substr(0, rowWidth));
  SetColour(Colour::Text);
}

void SetListKeyLabels(ListKind kind) {
  const auto& labels = Section(kind).labels;
  for (size_t i = 0; i < labels.size(); ++i)
    if (!labels[i].upper.empty()) SetKeyLabel(FirstLabelledKey + static_cast<int>(i), labels[i].upper, labels[i].lower);
}

ListPage BuildPage(ListKind listKind, int top) {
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

}  // namespace

void RunListScreen(int choice, KeyCode& key) {
  key = KeyEsc;
  if (!IsListKind(choice)) return;
  const ListKind listKind = ListKindOf(choice);
  ClearWorkArea();
  ScreenGuard guard;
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
    ClearArea(ListArea.x, ListArea.y, ListArea.w, ListArea.h);
    for (int i = 0; i < page.count; ++i) DrawRow(listKind, page.rows[static_cast<size_t>(i)], ListArea.Row(i + 1));
    if (selected < 1 || selected > page.count) selected = 1;

    do {
      const ListRow* row = page.count > 0 ? &page.rows[static_cast<size_t>(selected - 1)] : nullptr;
      if (row) {
        SetColour(Colour::Bar);
        MoveCursor(ListArea.x, ListArea.Row(selected));
        PutText(Padded(row->caption, rowWidth));
        SetColour(Colour::Text);
      }
      GetKey(key);
      if (row) {
        SetColour(Colour::Text);
        MoveCursor(ListArea.x, ListArea.Row(selected));
        PutText(std::string(rowWidth, ' '));
        DrawRow(listKind, *row, ListArea.Row(selected));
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
    } else {
      HandToEditor(listKind, key, current, selected);
    }
  }
  ClearWorkArea();
}
