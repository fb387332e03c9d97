#include "drillset/helpeditor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drillset/pageeditor.h"
#include "drillset/pendingedit.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/screenguard.h"
#include "store/packedline.h"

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

// Exchanges the lines around the page with a step's (see TextSplice).
void SwapLines(TextSplice& s, HelpEditText& text) {
  const auto keep = static_cast<std::ptrdiff_t>(s.beforeKeep);
  std::vector<PackedLine> tail(std::make_move_iterator(text.before.begin() + keep),
                               std::make_move_iterator(text.before.end()));
  text.before.resize(s.beforeKeep);
  for (PackedLine& line : s.beforeTail) text.before.push_back(std::move(line));
  s.beforeTail = std::move(tail);

  const auto head = static_cast<std::ptrdiff_t>(s.afterHeadCount);
  std::vector<PackedLine> taken(std::make_move_iterator(text.after.begin()),
                                std::make_move_iterator(text.after.begin() + head));
  text.after.erase(text.after.begin(), text.after.begin() + head);
  text.after.insert(text.after.begin(), std::make_move_iterator(s.afterHead.begin()),
                    std::make_move_iterator(s.afterHead.end()));
  s.afterHeadCount = s.afterHead.size();
  s.afterHead = std::move(taken);

  const auto end = static_cast<std::ptrdiff_t>(text.after.size() - s.afterTailCount);
  std::vector<PackedLine> last(std::make_move_iterator(text.after.begin() + end),
                               std::make_move_iterator(text.after.end()));
  text.after.erase(text.after.begin() + end, text.after.end());
  text.after.insert(text.after.end(), std::make_move_iterator(s.afterTail.begin()),
                    std::make_move_iterator(s.afterTail.end()));
  s.afterTailCount = s.afterTail.size();
  s.afterTail = std::move(last);
}

// A step of the editor with the whole rows first..last and the lines after
// the page as they are: the lines of a change are added by its caller.
PageStep HelpStep(const PageEditState& state, const HelpEditText& text, int pageNumber, Byte background, int first,
                  int last) {
  PageStep step = EditorStep(state, pageNumber, background);
  KeepRows(step, first, last);
  step.lines = std::make_unique<TextSplice>();
  step.lines->beforeKeep = text.before.size();
  return step;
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
  SettingsStep opened = BeforeHelpPage(n);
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
  PageHistory history;
  PageEditState state{textArea.x - 1, textArea.y, ColourAt(Colour::Text)->attr, false, true, &history};
  int pageNumber = 1;
  const KeySet exits{KeyEsc, KeyF4, KeyF7, KeyF8, KeyF10, KeyPgUp, KeyPgDn};
  const size_t pageLines = pageRows;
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
    if (state.chord != 0) {  // Alt+U or Alt+E ended the page loop
      if (std::optional<PageStep> step = TakePageStep(state, pageNumber, help->background)) {
        if (step->lines) SwapLines(*step->lines, text);
        ReturnPageStep(state, std::move(*step));
      }
      continue;
    }
    if (key == KeyPgUp) {
      if (text.before.empty()) {
        SoundBell();
        continue;
      }
      // Undone: the page before goes back into the text, the stored page
      // comes out of it again.
      PageStep step = HelpStep(state, text, pageNumber, help->background, textArea.y, textArea.Bottom());
      const size_t back = std::min(text.before.size(), pageLines);
      step.lines->beforeKeep = text.before.size() - back;
      step.lines->beforeTail.assign(text.before.end() - static_cast<std::ptrdiff_t>(back), text.before.end());
      step.lines->afterHeadCount = back;
      StoreTextPage(text);
      MoveLinesBack(text, pageRows);
      --pageNumber;
      ShowTextPage(text, help->background);
      KeepPageStep(state, std::move(step), pageNumber, help->background);
    } else if (key == KeyPgDn) {
      if (text.after.empty() && PageIsBlank(help->background)) {
        SoundBell();
        continue;
      }
      // Undone: the stored page comes out of the text, the lines shown go
      // back in front of the text after it.
      PageStep step = HelpStep(state, text, pageNumber, help->background, textArea.y, textArea.Bottom());
      const size_t shown = std::min(text.after.size(), pageLines);
      step.lines->afterHead.assign(text.after.begin(), text.after.begin() + static_cast<std::ptrdiff_t>(shown));
      StoreTextPage(text);
      // Nothing follows the stored page: a blank line starts the next one.
      if (text.after.size() == pageRows) text.after.push_back(BlankLine(help->background));
      MoveLinesOn(text, pageRows);
      ++pageNumber;
      ShowTextPage(text, help->background);
      KeepPageStep(state, std::move(step), pageNumber, help->background);
    } else if (key == KeyF4) {
      // Undone: the blank lines the trim took off come back, and those
      // put in for the pages before go.
      PageStep step = HelpStep(state, text, pageNumber, help->background, textArea.y, textArea.Bottom());
      const PackedLine oldBlank = BlankLine(help->background);
      const size_t beforeLines = text.before.size(), afterLines = text.after.size();
      StoreTextPage(text);
      onScreen = false;
      std::int16_t lineCount = 0;  // the stored count is set with the lines, at the end
      TrimText(text, help->background, lineCount);
      const size_t trimmedBefore = beforeLines - text.before.size();
      const size_t trimmedAfter = std::min(afterLines, afterLines + pageLines - text.after.size());
      step.lines->beforeKeep = text.before.size();
      step.lines->beforeTail.assign(trimmedBefore, oldBlank);
      step.lines->afterTail.assign(trimmedAfter, oldBlank);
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
      KeepPageStep(state, std::move(step), pageNumber, help->background);
    } else if (key == KeyF7) {
      // Undone: the line pulled up into the page goes back after it.
      PageStep step = HelpStep(state, text, pageNumber, help->background, y, textArea.Bottom());
      if (!text.after.empty()) step.lines->afterHead.push_back(text.after.front());
      DeleteTextLine(text, y, help->background);
      changed = true;
      KeepPageStep(state, std::move(step), pageNumber, help->background);
    } else if (key == KeyF8) {
      // Undone: the row pushed out of the page comes out of the text.
      PageStep step = HelpStep(state, text, pageNumber, help->background, y, textArea.Bottom());
      step.lines->afterHeadCount = 1;
      InsertTextLine(text, y, help->background);
      changed = true;
      KeepPageStep(state, std::move(step), pageNumber, help->background);
    }
  } while (key != KeyEsc && key != KeyF10);

  if (!changed) return;
  StoreTextPage(text);
  StoreHelpText(std::move(text), *help);
  RecordChange(std::move(opened));
}
