#include "drillset/listscreen.h"

#include <algorithm>
#include <array>

#include "drillset/handover.h"
#include "drillset/sections.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/helpkey.h"
#include "screenlib/menu.h"
#include "screenlib/screenguard.h"

namespace {

constexpr int pageRows = ListArea.h;
constexpr int rowWidth = ListArea.w;

struct ListRow {
  std::string caption;  // two blanks (or a marker and a blank) and the entry's text
  int entry = 0;
};

// What the screen keeps from one pass to the next; the page itself is built
// anew from the settings on every pass.
struct ListPosition {
  int top = 0;       // the entry of the first row; 0 when the section has no named entry
  int selected = 1;  // the row of the selection bar, 1..16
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

void SetRowColour(ListKind listKind, const ListRow& row) {
  SetColour(Section(listKind).rowsInOwnColour ? row.entry : Colour::Text);
}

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

// Marks the first and last rows when there is more before or after them and
// returns the keys that end a selection on this page.
KeySet MarkPage(ListKind listKind, ListPage& page) {
  KeySet accepted{KeyEnter, KeyEsc, KeyF8, KeyF9, KeyF10};
  if (page.count == 0) return accepted;
  if (PrevEntry(listKind, page.rows[0].entry) > 0) {
    page.rows[0].caption[0] = '\x18';
    accepted.Add(KeyPgUp);
  }
  if (NextEntry(listKind, page.last) > 0) {
    page.rows[static_cast<size_t>(page.count - 1)].caption[0] = '\x19';
    accepted.Add(KeyPgDn);
  }
  return accepted;
}

void DrawPage(ListKind listKind, const ListPage& page) {
  // Cleared in the prompt line's colour, which is still current.
  ClearArea(ListArea.x, ListArea.y, ListArea.w, ListArea.h);
  for (int i = 0; i < page.count; ++i) DrawRow(listKind, page.rows[static_cast<size_t>(i)], ListArea.Row(i + 1));
}

// Moves the bar until a key of `accepted` arrives; Up on the first row and
// Down on the last turn into PgUp and PgDn. Alt+U and Alt+E end it too, with
// key 0 and the chord in chord.
void SelectRow(ListKind listKind, const ListPage& page, const KeySet& accepted, int& selected, KeyCode& key,
               Byte& chord) {
  const KeySet chords{ChordUndo, ChordRedo};
  do {
    const ListRow* row = page.count > 0 ? &page.rows[static_cast<size_t>(selected - 1)] : nullptr;
    if (row) {
      SetColour(Colour::Bar);
      MoveCursor(ListArea.x, ListArea.Row(selected));
      PutText(Padded(row->caption, rowWidth));
      SetColour(Colour::Text);
    }
    // A click on a row moves the bar there, on the bar's row it is Enter.
    int clicked = 0;
    do {
      GetKeyOrChord(key, chord, chords, true);
      if (key != 0 || chord != 0) break;
      const MouseEvent e = MouseEventRead();
      for (int i = 1; i <= page.count; ++i) {
        if (IsClickAt(e, ListArea.x, ListArea.Row(i), rowWidth)) clicked = i;
      }
      if (clicked == selected) key = KeyEnter;
    } while (key == 0 && clicked == 0);
    if (row) {
      SetColour(Colour::Text);
      MoveCursor(ListArea.x, ListArea.Row(selected));
      PutText(std::string(rowWidth, ' '));
      DrawRow(listKind, *row, ListArea.Row(selected));
    }
    if (chord != 0) return;
    if (key == 0) {
      selected = clicked;
    } else if (key == KeyUp) {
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
}

// PgUp goes back over up to a page of named entries, PgDn to the entry after the page.
void TurnPage(ListKind listKind, const ListPage& page, ListPosition& position, KeyCode key) {
  if (key == KeyPgUp) {
    for (int i = 0; i < pageRows; ++i) {
      int previous = PrevEntry(listKind, position.top);
      if (previous == 0) break;
      position.top = previous;
    }
  } else {
    position.top = NextEntry(listKind, page.last);
  }
}

}  // namespace

void RunListScreen(int choice, KeyCode& key) {
  key = KeyEsc;
  if (!IsListKind(choice)) return;
  const ListKind listKind = ListKindOf(choice);
  ClearWorkArea();
  ScreenGuard guard;
  SetListKeyLabels(listKind);
  ListPosition position{NextEntry(listKind, 0), 1};
  key = ' ';
  std::string note;  // what an undo or redo did, shown in place of the prompt
  while (key != KeyEsc) {
    ShowPromptLine(note.empty() ? "Press PgUp, PgDn, \x18,\x19 .  [RETURN] to edit." : note);
    note.clear();
    // An entry added to a list that was empty becomes the first row.
    if (position.top == 0) position.top = NextEntry(listKind, 0);
    ListPage page = BuildPage(listKind, position.top);
    const KeySet accepted = MarkPage(listKind, page);
    DrawPage(listKind, page);
    // The bar keeps its row across a rebuild while the page has that row.
    if (position.selected < 1 || position.selected > page.count) position.selected = 1;
    Byte chord = 0;
    SelectRow(listKind, page, accepted, position.selected, key, chord);
    if (chord != 0) {
      // The page is built again from the settings as they are now.
      note = StepSettings(chord);
    } else if (key == KeyPgUp || key == KeyPgDn) {
      TurnPage(listKind, page, position, key);
    } else {
      const int current = page.count > 0 ? page.rows[static_cast<size_t>(position.selected - 1)].entry : 0;
      HandToEditor(listKind, key, current, position.selected);
    }
  }
  ClearWorkArea();
}
