#include "drillset/helpeditor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "drillset/colourpicker.h"
#include "drillset/pageeditor.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/packedline.h"

namespace {

constexpr int pageRows = 18, lineCells = 76;
constexpr PageArea textArea{3, 1, 3 + lineCells - 1, pageRows};

Byte* RowCells(int y) { return &ScreenCells[CellOffset(textArea.minX, y)]; }

void CopyScreenRow(int fromY, int toY) {
  std::memmove(&ScreenCells[CellOffset(1, toY)], &ScreenCells[CellOffset(1, fromY)], 2 * ScreenColumns);
}

void BlankTextRow(int y, Byte background) {
  Byte* cells = RowCells(y);
  for (int i = 0; i < lineCells; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = background;
  }
}

bool IsBlankTextRow(int y, Byte background) {
  const Byte* cells = RowCells(y);
  for (int i = 0; i < lineCells; ++i)
    if (cells[2 * i] != ' ' || cells[2 * i + 1] != background) return false;
  return true;
}

PackedLine PackedRow(int y) {
  PackedLine line;
  PackCells(RowCells(y), lineCells, line);
  return line;
}

PackedLine BlankLine(Byte background) {
  Byte cells[2 * lineCells];
  for (int i = 0; i < lineCells; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = background;
  }
  PackedLine line;
  PackCells(cells, lineCells, line);
  return line;
}

bool PageIsBlank(Byte background) {
  for (int y = 1; y <= pageRows; ++y)
    if (!IsBlankTextRow(y, background)) return false;
  return true;
}

void DrawHelpFrame() {
  SetColour(1);
  ClearArea(1, 1, 80, 20);
  SingleBox(1, 1, 80, 19);
  // Open at the top: rows 1..18 are text rows between the side lines.
  SetColour(1);
  MoveCursor(1, 1);
  PutText("\xB3" + std::string(78, ' ') + "\xB3");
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
  for (int r = y; r < pageRows; ++r) CopyScreenRow(r + 1, r);
  if (text.after.empty()) {
    BlankTextRow(pageRows, background);
  } else {
    UnpackCells(RemoveLine(text), RowCells(pageRows), lineCells);
  }
}

// The last row moves down into the following text.
void InsertTextLine(HelpEditText& text, int y, Byte background) {
  text.after.push_front(PackedRow(pageRows));
  for (int r = pageRows; r > y; --r) CopyScreenRow(r - 1, r);
  BlankTextRow(y, background);
}

}  // namespace

PackedLine RemoveLine(HelpEditText& text) {
  PackedLine line = std::move(text.after.front());
  text.after.pop_front();
  return line;
}

void ShowTextPage(HelpEditText& text, Byte background) {
  SetAttr(background);
  ClearArea(textArea.minX - 1, 1, lineCells + 2, pageRows);
  for (int row = 1; row <= pageRows; ++row) {
    if (text.after.empty()) {
      BlankTextRow(row, background);
    } else {
      UnpackCells(RemoveLine(text), RowCells(row), lineCells);
    }
  }
}

void StoreTextPage(HelpEditText& text) {
  for (int row = pageRows; row >= 1; --row) text.after.push_front(PackedRow(row));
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
  ScreenCopy saved;
  SaveScreen(saved);
  DrawHelpFrame();
  HelpEditText text;
  text.after.assign(std::make_move_iterator(help->lines.begin()), std::make_move_iterator(help->lines.end()));
  help->lines.clear();
  ShowTextPage(text, help->background);

  const ColourEntry* normal = ColourAt(1);
  PageEditState state{textArea.minX - 1, textArea.minY, normal->attr, false, true};
  int pageNumber = 1;
  const KeySet exits{KeyEsc, KeyF4, KeyF7, KeyF8, KeyF10, KeyPgUp, KeyPgDn};
  KeyCode key = 0;
  do {
    EditPage(state, textArea, pageNumber, help->background, exits, key);
    const int y = std::clamp(state.y, textArea.minY, textArea.maxY);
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
      // A page is only turned to where a line starts it.
      if (text.after.size() == pageRows) text.after.push_back(BlankLine(help->background));
      MoveLinesOn(text, pageRows);
      ++pageNumber;
      ShowTextPage(text, help->background);
    } else if (key == KeyF4) {
      const PackedLine oldBlank = BlankLine(help->background);
      StoreTextPage(text);
      TrimText(text, help->background, help->lineCount);
      PickColour(2, help->background, 17, 20, "Background color");
      // A blank last page may have been trimmed away with blank lines of the
      // pages before it; those come back, so the pages keep their lines.
      if (text.after.empty())
        while (text.before.size() < static_cast<size_t>(pageRows) * static_cast<size_t>(pageNumber - 1))
          text.before.push_back(oldBlank);
      ShowTextPage(text, help->background);
    } else if (key == KeyF7) {
      DeleteTextLine(text, y, help->background);
    } else if (key == KeyF8) {
      InsertTextLine(text, y, help->background);
    }
  } while (key != KeyEsc && key != KeyF10);

  StoreTextPage(text);
  TrimText(text, help->background, help->lineCount);
  RestoreScreen(saved);
  const size_t count = text.before.size() + text.after.size();
  help->lines = std::move(text.before);
  help->lines.reserve(count);
  for (PackedLine& line : text.after) help->lines.push_back(std::move(line));
}
