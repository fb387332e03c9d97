#include "drillset/helpeditor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "drillset/pageeditor.h"
#include "drillset/pendingedit.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/packedline.h"
#include "screenlib/screenguard.h"

namespace {

constexpr Area textArea = HelpEditorText;
constexpr int pageRows = HelpLinesPerScreen;

Byte* RowCells(int y) { return &ScreenCells[CellOffset(textArea.x, y)]; }

PackedLine PackedRow(int y) {
  PackedLine line;
  PackCells(RowCells(y), textArea.w, line);
  return line;
}

PackedLine BlankLine(Byte background) {
  Byte cells[2 * HelpLineCells];
  for (int i = 0; i < HelpLineCells; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = background;
  }
  PackedLine line;
  PackCells(cells, HelpLineCells, line);
  return line;
}

bool PageIsBlank(Byte background) {
  for (int y = textArea.y; y <= textArea.Bottom(); ++y)
    if (!AreaRowIsBlank(textArea, y, background)) return false;
  return true;
}

// Open at the top: rows 1..18 are text rows between the side lines.
void DrawHelpFrame() {
  DrawPageEditorFrame();
  SetColour(Colour::Text);
  MoveCursor(PageEditorFrame.x, PageEditorFrame.y);
  PutText("\xB3" + std::string(static_cast<size_t>(PageEditorFrame.w - 2), ' ') + "\xB3");
}

void MoveLinesBack(HelpEditText& text, size_t count) {
  for (size_t i = 0; i < count && !text.before.empty(); ++i) {
    text.after.push_front(std::move(text.before.back()));
    text.before.pop_back();
  }
}

void MoveLinesOn(HelpEditText& text, size_t count) {
  for (size_t i = 0; i < count && !text.after.empty(); ++i) {
    text.before.push_back(std::move(text.after.front()));
    text.after.pop_front();
  }
}

// The first line after the page moves up into the last row.
void DeleteTextLine(HelpEditText& text, int y, Byte background) {
  for (int r = y; r < textArea.Bottom(); ++r) CopyScreenRow(r + 1, r);
  if (text.after.empty()) {
    BlankAreaRow(textArea, textArea.Bottom(), background);
  } else {
    UnpackCells(RemoveLine(text), RowCells(textArea.Bottom()), textArea.w);
  }
}

// The last row moves down into the following text.
void InsertTextLine(HelpEditText& text, int y, Byte background) {
  text.after.push_front(PackedRow(textArea.Bottom()));
  for (int r = textArea.Bottom(); r > y; --r) CopyScreenRow(r - 1, r);
  BlankAreaRow(textArea, y, background);
}

// The text as the editor leaves it: blank lines at the end trimmed, and the
// lines into the record.
void StoreHelpText(HelpEditText text, HelpPageDef& help) {
  TrimText(text, help.background, help.lineCount);
  LineList lines;
  lines.reserve(text.before.size() + text.after.size());
  for (const PackedLine& line : text.before) lines.push_back(line);
  for (const PackedLine& line : text.after) lines.push_back(line);
  help.lines = std::move(lines);
}

}  // namespace

PackedLine RemoveLine(HelpEditText& text) {
  PackedLine line = std::move(text.after.front());
  text.after.pop_front();
  return line;
}

void ShowTextPage(HelpEditText& text, Byte background) {
  SetAttr(background);
  ClearArea(HelpEditorClear.x, HelpEditorClear.y, HelpEditorClear.w, HelpEditorClear.h);
  for (int row = textArea.y; row <= textArea.Bottom(); ++row) {
    if (text.after.empty()) {
      BlankAreaRow(textArea, row, background);
    } else {
      UnpackCells(RemoveLine(text), RowCells(row), textArea.w);
    }
  }
}

void StoreTextPage(HelpEditText& text) {
  for (int row = textArea.Bottom(); row >= textArea.y; --row) text.after.push_front(PackedRow(row));
}

void TrimText(HelpEditText& text, Byte background, std::int16_t& lineCount) {
  const PackedLine blank = BlankLine(background);
  while (!text.after.empty() && text.after.back() == blank) text.after.pop_back();
  if (text.after.empty())
    while (!text.before.empty() && text.before.back() == blank) text.before.pop_back();
  const size_t count = text.before.size() + text.after.size();
  lineCount = static_cast<std::int16_t>(std::min<size_t>(count, INT16_MAX));
}

void EditHelpPage(int n) {
  HelpPageDef* help = HelpPageAt(n);
  if (!help) return;
  ScreenGuard guard;
  DrawHelpFrame();
  // The stored lines stay as they are until the editor ends, so F1 on this
  // very help page shows the text as it was when the editor opened.
  HelpEditText text;
  text.after.assign(help->lines.begin(), help->lines.end());
  ShowTextPage(text, help->background);
  // The page on the screen is not in the text while it is shown, and is
  // while the background is picked.
  bool onScreen = true;
  const PendingEdit pending([&text, &onScreen, help] {
    HelpEditText now = text;
    if (onScreen) StoreTextPage(now);
    StoreHelpText(std::move(now), *help);
  });

  // The cursor starts left of the text; the first step puts it on column 3.
  PageEditState state{textArea.x - 1, textArea.y, ColourAt(Colour::Text)->attr, false, true};
  int pageNumber = 1;
  const KeySet exits{KeyEsc, KeyF4, KeyF7, KeyF8, KeyF10, KeyPgUp, KeyPgDn};
  KeyCode key = 0;
  // Whether the user changed the text or its background. Until then the
  // stored lines stay as they are, byte for byte: turning pages only (which
  // stores every page shown as 18 fresh lines) gives them back untouched.
  bool changed = false;
  do {
    const std::vector<Byte> shown = AreaCells(textArea);
    EditPage(state, textArea, pageNumber, help->background, exits, key);
    if (AreaCells(textArea) != shown) changed = true;
    const int y = std::clamp(state.y, textArea.y, textArea.Bottom());
    if (key == KeyPgUp) {
      if (text.before.empty()) {
        SoundBell();
        continue;
      }
      StoreTextPage(text);
      MoveLinesBack(text, pageRows);
      --pageNumber;
      ShowTextPage(text, help->background);
    } else if (key == KeyPgDn) {
      if (text.after.empty() && PageIsBlank(help->background)) {
        SoundBell();
        continue;
      }
      StoreTextPage(text);
      // Nothing follows the stored page: a blank line starts the next one.
      if (text.after.size() == pageRows) text.after.push_back(BlankLine(help->background));
      MoveLinesOn(text, pageRows);
      ++pageNumber;
      ShowTextPage(text, help->background);
    } else if (key == KeyF4) {
      StoreTextPage(text);
      onScreen = false;
      std::int16_t lineCount = 0;  // the stored count is set with the lines, at the end
      TrimText(text, help->background, lineCount);
      const Byte old = help->background;
      PickPageBackground(help->background);
      if (help->background != old) changed = true;
      // A blank last page may have been trimmed away with blank lines of the
      // pages before it. Those come back, blank in the new background as the
      // rows a trim frees show, so the pages before keep their lines.
      if (text.after.empty())
        while (text.before.size() < static_cast<size_t>(pageRows) * static_cast<size_t>(pageNumber - 1))
          text.before.push_back(BlankLine(help->background));
      ShowTextPage(text, help->background);
      onScreen = true;
    } else if (key == KeyF7) {
      DeleteTextLine(text, y, help->background);
      changed = true;
    } else if (key == KeyF8) {
      InsertTextLine(text, y, help->background);
      changed = true;
    }
  } while (key != KeyEsc && key != KeyF10);

  if (!changed) return;
  StoreTextPage(text);
  StoreHelpText(std::move(text), *help);
}
