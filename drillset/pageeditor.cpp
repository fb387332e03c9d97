#include "drillset/pageeditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drillset/cellblock.h"
#include "drillset/colourpicker.h"
#include "screenlib/colours.h"
#include "screenlib/helpkey.h"
#include "screenlib/keyboardhelp.h"
#include "screenlib/menu.h"
#include "screenlib/undostack.h"
#include "store/backend.h"
#include "store/glyphs.h"
#include "store/settings.h"

namespace {

// The status line: the two colours' names written in them, the page, the modes.
constexpr int paintLabelColumn = 1, backgroundLabelColumn = 17, pageColumn = 36, paintModeColumn = 48,
              insertModeColumn = 69;
constexpr int paintWordColumn = 63, insertWordColumn = 78;
constexpr std::string_view paintLabel = "Current color", backgroundLabel = "Background color";

const char* OnOff(bool on) { return on ? "On " : "Off"; }

void WriteAt(int x, int y, std::string_view text) {
  MoveCursor(x, y);
  PutText(text);
}

void SetPageKeyLabels() {
  SetKeyLabel(2, " Help", " Keybrd");
  SetKeyLabel(3, "Change", "Keybrd");
  SetKeyLabel(4, "Change", "Backgd");
  SetKeyLabel(5, "Change", "Color");
  SetKeyLabel(6, "Color", "On/Off");
  SetKeyLabel(7, "Delete", " Line");
  SetKeyLabel(8, "Insert", " Line");
}

void DrawStatusLine(const PageEditState& state, int pageNumber, Byte background) {
  SetAttr(state.paintAttr);
  WriteAt(paintLabelColumn, StatusRow, paintLabel);
  SetAttr(background);
  WriteAt(backgroundLabelColumn, StatusRow, backgroundLabel);
  SetColour(Colour::Text);
  WriteAt(pageColumn, StatusRow, pageNumber > 0 ? "Page :" + NumberText(pageNumber, 2, 0) : std::string(11, ' '));
  WriteAt(paintModeColumn, StatusRow, std::string("Change color : ") + OnOff(state.paint));
  WriteAt(insertModeColumn, StatusRow, std::string("Insert : ") + OnOff(state.insert));
}

// The edit area cut to the screen, never empty.
Area OnScreen(const Area& a) {
  const int x = std::clamp(a.x, 1, ScreenColumns), y = std::clamp(a.y, 1, ScreenRows);
  const int right = std::clamp(a.Right(), x, ScreenColumns), bottom = std::clamp(a.Bottom(), y, ScreenRows);
  return {x, y, right - x + 1, bottom - y + 1};
}

Byte* Cell(int x, int y) { return &ScreenCells[CellOffset(x, y)]; }

void CopyCell(int fromX, int toX, int y) {
  Cell(toX, y)[0] = Cell(fromX, y)[0];
  Cell(toX, y)[1] = Cell(fromX, y)[1];
}

// Deletes the cell under the cursor: the cells from x to the row end move one
// step back and the end cell is blanked in the attribute of the cell to its
// left on the screen.
void DeleteCell(int x, int y, int end, int dir) {
  for (int i = x; i != end; i += dir) CopyCell(i + dir, i, y);
  Cell(end, y)[0] = ' ';
  // In column 1 there is no cell to the left: the end cell keeps its own.
  if (end > 1) Cell(end, y)[1] = Cell(end - 1, y)[1];
}

// Shifts the cells from x on one step towards the row end, losing the end cell.
void OpenCell(int x, int y, int end, int dir) {
  for (int i = end; i != x; i -= dir) CopyCell(i - dir, i, y);
}

bool HasRow(const PageStep& step, int y) {
  return std::any_of(step.rows.begin(), step.rows.end(), [y](const PageRowImage& r) { return r.y == y; });
}

// The step of one key, once its change is on the screen: the rows it did not
// change are left out, and a key that changed nothing is no step.
void CloseKeyStep(PageEditState& state, PageStep& step) {
  step.otherX = state.x;
  step.otherY = state.y;
  std::erase_if(step.rows, RowIsOnScreen);
  if (step.rows.empty() && step.paintAttr == state.paintAttr && step.paint == state.paint &&
      step.insert == state.insert)
    return;
  const std::size_t bytes = StepBytes(step);
  state.history->Push(std::move(step), bytes);
}

// Read again at every key, so a keyboard change acts on the next one.
int Direction() { return KeyboardLeftToRight(currentKeyboard) ? 1 : -1; }

// Where typing goes on to at the end of row y's text: the cell after its last
// character in the writing direction (blank cells of any colour are not text),
// the row's first cell when it has none, its last cell when it is full.
int TextEnd(int y, int start, int end, int dir) {
  int next = start;
  for (int i = start;; i += dir) {
    if (Cell(i, y)[0] != ' ') next = i == end ? end : i + dir;
    if (i == end) break;
  }
  return next;
}

// The mouse in the area: a press places the cursor on its cell and starts
// a drag; a drag from there goes to each cell it reaches along the line from
// the cursor (clamped into the area), and with paint on every cell it
// crosses takes the colour, as the cursor keys would give them; with paint
// off it marks the block from the cell pressed to the cell reached. A press
// outside the area is ignored, and so is the drag that follows it.
void PointAt(PageEditState& state, const Area& area, const MouseEvent& e, bool& dragging) {
  if (e.button != 0) return;
  if (e.kind == MouseEvent::Kind::Press) {
    dragging = IsClickIn(e, area);
    if (dragging) {
      state.marking = false;
      state.x = e.x;
      state.y = e.y;
    }
    return;
  }
  if (e.kind != MouseEvent::Kind::Drag || !dragging) return;
  const int toX = std::clamp(static_cast<int>(e.x), area.x, area.Right());
  const int toY = std::clamp(static_cast<int>(e.y), area.y, area.Bottom());
  if (!state.paint) {
    if (state.marking) {
      MarkBlock(state, state.markX, state.markY, toX, toY);
    } else {
      MarkBlock(state, state.x, state.y, toX, toY);
    }
    return;
  }
  int x = state.x, y = state.y;
  const int dx = std::abs(toX - x), dy = -std::abs(toY - y), sx = x < toX ? 1 : -1, sy = y < toY ? 1 : -1;
  for (int err = dx + dy; x != toX || y != toY;) {
    if (state.paint) Cell(x, y)[1] = state.paintAttr;
    const int twice = 2 * err;
    if (twice >= dy) {
      err += dy;
      x += sx;
    }
    if (twice <= dx) {
      err += dx;
      y += sy;
    }
  }
  // The last cell is painted where the loop places the cursor.
  state.x = toX;
  state.y = toY;
}

// The marked rectangle, its corners clamped into the area.
Area MarkedRect(const PageEditState& state, const Area& area) {
  const int ax = std::clamp(state.markX, area.x, area.Right()), ay = std::clamp(state.markY, area.y, area.Bottom());
  const int x0 = std::min(ax, state.x), x1 = std::max(ax, state.x);
  const int y0 = std::min(ay, state.y), y1 = std::max(ay, state.y);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Shows the marked cells in other colours (both changed, so a blank cell
// shows too), or gives them their own back: the same exchange both ways.
void ToggleMarkShown(const Area& rect) {
  for (int y = rect.y; y <= rect.Bottom(); ++y)
    for (int x = rect.x; x <= rect.Right(); ++x) Cell(x, y)[1] ^= 0x77;
}

// Shift with the arrows, and the block chords the loop acts on.
const KeySet blockChords{ScanShiftUp, ScanShiftDown, ScanShiftLeft, ScanShiftRight, ChordCopy, ChordCut, ChordPaste};

// Where a cut or a paste of a block becomes one step of the undo history:
// the rows it changes, as they are before it, join the step of its key.
void RecordBlockStep(std::optional<PageStep>& step, int fromY, int toY) {
  if (!step) return;
  for (int r = fromY; r <= toY; ++r)
    if (!HasRow(*step, r)) step->rows.push_back(RowImage(r));
}

// Acts on a chord of blockChords; step is that of its key, with a history.
void BlockChord(PageEditState& state, const Area& area, Byte background, Byte chord, std::optional<PageStep>& step) {
  if (chord == ScanShiftUp || chord == ScanShiftDown || chord == ScanShiftLeft || chord == ScanShiftRight) {
    if (!state.marking) MarkBlock(state, state.x, state.y, state.x, state.y);
    state.x += chord == ScanShiftRight ? 1 : chord == ScanShiftLeft ? -1 : 0;
    state.y += chord == ScanShiftDown ? 1 : chord == ScanShiftUp ? -1 : 0;
    return;
  }
  if (chord == ChordPaste) {
    state.marking = false;
    const CellBlock& block = CopiedBlock();
    if (block.Empty()) {
      SoundBell();
      return;
    }
    const int bottom = std::min(state.y + block.h - 1, area.Bottom());
    RecordBlockStep(step, state.y, bottom);
    PutBlock(block, state.x, state.y, area);
    return;
  }
  if (!state.marking) {  // nothing marked to copy or cut
    SoundBell();
    return;
  }
  state.marking = false;
  const Area rect = MarkedRect(state, area);
  CopiedBlock() = TakeBlock(rect);
  if (chord == ChordCopy) {
    OfferClipboard(BlockText(CopiedBlock(), DisplayCodePage()));
  } else {
    RecordBlockStep(step, rect.y, rect.Bottom());
    BlankRect(rect, background);
  }
}

}  // namespace

void MarkBlock(PageEditState& state, int fromX, int fromY, int toX, int toY) {
  state.marking = true;
  state.markX = fromX;
  state.markY = fromY;
  state.x = toX;
  state.y = toY;
}

void EditPage(PageEditState& state, const Area& wanted, int pageNumber, Byte background, const KeySet& exitKeys,
              KeyCode& key) {
  const Area area = OnScreen(wanted);
  SetPageKeyLabels();
  DrawStatusLine(state, pageNumber, background);
  int& x = state.x;
  int& y = state.y;
  bool dragging = false;
  KeySet chords = blockChords;
  chords.Add(ChordUndo);
  chords.Add(ChordRedo);
  state.chord = 0;
  // The key just acted on: the rows as they were before it, the cursor and
  // the colour. Its step closes after the paint of the cell it leads to.
  std::optional<PageStep> pending;
  for (;;) {
    SetColour(Colour::Text);
    x = std::clamp(x, area.x, area.Right());
    y = std::clamp(y, area.y, area.Bottom());
    MoveCursor(x, y);
    if (state.paint && !state.holdPaint) {
      if (pending && Cell(x, y)[1] != state.paintAttr && !HasRow(*pending, y)) pending->rows.push_back(RowImage(y));
      Cell(x, y)[1] = state.paintAttr;
    }
    state.holdPaint = false;
    if (pending) CloseKeyStep(state, *pending);
    pending.reset();
    // The mark is shown only while the key is awaited: whatever the key
    // does, the steps of the history among it, it finds the cells with their
    // own attributes.
    const Area marked = state.marking ? MarkedRect(state, area) : Area{};
    if (state.marking) ToggleMarkShown(marked);
    Byte chord = 0;
    GetKeyOrChord(key, chord, state.history ? chords : blockChords, true);
    if (state.marking) ToggleMarkShown(marked);
    if (chord == ChordUndo || chord == ChordRedo) {
      state.marking = false;
      state.chord = chord;
      return;  // key 0: the editor undoes or redoes
    }
    if (state.history) {
      pending.emplace();
      pending->x = x;
      pending->y = y;
      pending->paintAttr = state.paintAttr;
      pending->paint = state.paint;
      pending->insert = state.insert;
      pending->rows.push_back(RowImage(y));
    }
    if (chord != 0) {
      BlockChord(state, area, background, chord, pending);
      continue;
    }
    if (key == 0) {
      // The wheel is PgUp and PgDn; a press or drag moves the cursor, and a
      // drag with paint on paints the rows it crosses: all of them are in
      // its step.
      const MouseEvent e = MouseEventRead();
      key = WheelPageKey(e);
      if (key == 0) {
        if (pending && e.kind == MouseEvent::Kind::Drag) {
          const int toY = std::clamp(static_cast<int>(e.y), area.y, area.Bottom());
          for (int r = std::min(y, toY); r <= std::max(y, toY); ++r)
            if (!HasRow(*pending, r)) pending->rows.push_back(RowImage(r));
        }
        PointAt(state, area, e, dragging);
        continue;
      }
    }
    state.marking = false;  // any other key ends the mark
    key = TranslateKey(key);
    const int dir = Direction();
    const int start = dir == 1 ? area.x : area.Right();
    const int end = dir == 1 ? area.Right() : area.x;
    switch (key) {
      case KeyF2:
        ShowKeyboardHelp();
        break;
      case KeyF3:
        ChooseKeyboard(0);
        break;
      case KeyUp:
        --y;
        break;
      case KeyDown:
        ++y;
        break;
      case KeyRight:
        ++x;
        break;
      case KeyLeft:
        --x;
        break;
      case KeyBackspace:
        x -= dir;  // one cell back against the writing direction; nothing is erased
        break;
      case KeyIns:
        state.insert = !state.insert;
        WriteAt(insertWordColumn, StatusRow, OnOff(state.insert));
        break;
      case KeyDel:
        DeleteCell(x, y, end, dir);
        break;
      case KeyEnter:
        x = start;
        ++y;
        break;
      case KeyHome:
        x = start;
        break;
      case KeyEnd:
        x = TextEnd(y, start, end, dir);
        break;
      case KeyF5:
        PickColour(0, state.paintAttr, paintLabelColumn, StatusRow, paintLabel);
        break;
      case KeyF6:
        state.paint = !state.paint;
        WriteAt(paintWordColumn, StatusRow, OnOff(state.paint));
        break;
      default:
        if (IsControlKey(key)) break;  // the caller may act on it
        if (state.insert) OpenCell(x, y, end, dir);
        // A key mapped to nothing gives 0, which a stored line cannot hold.
        Cell(x, y)[0] = key == 0 ? ' ' : key;
        x += dir;
        break;
    }
    if (exitKeys.Contains(key)) {
      if (pending) CloseKeyStep(state, *pending);
      return;
    }
  }
}

std::optional<PageStep> TakePageStep(PageEditState& state, int& pageNumber, Byte& background) {
  std::optional<PageStep> step;
  if (state.history) step = state.history->Take(state.chord == ChordUndo);
  if (!step) {
    SoundBell();
    return step;
  }
  for (PageRowImage& row : step->rows) SwapRowImage(row);
  state.x = step->x;
  state.y = step->y;
  std::swap(step->x, step->otherX);
  std::swap(step->y, step->otherY);
  std::swap(state.paintAttr, step->paintAttr);
  std::swap(state.paint, step->paint);
  std::swap(state.insert, step->insert);
  if (step->ofEditor) {
    std::swap(pageNumber, step->pageNumber);
    std::swap(background, step->background);
  }
  // The page shows exactly as the step left it until the next key.
  state.holdPaint = true;
  return step;
}

void ReturnPageStep(PageEditState& state, PageStep step) {
  const std::size_t bytes = StepBytes(step);
  state.history->Return(state.chord == ChordUndo, std::move(step), bytes);
}

PageStep EditorStep(const PageEditState& state, int pageNumber, Byte background) {
  PageStep step;
  step.x = step.otherX = state.x;
  step.y = step.otherY = state.y;
  step.paintAttr = state.paintAttr;
  step.paint = state.paint;
  step.insert = state.insert;
  step.ofEditor = true;
  step.pageNumber = pageNumber;
  step.background = background;
  return step;
}

void KeepPageStep(PageEditState& state, PageStep step, int pageNumber, Byte background) {
  if (!state.history) return;
  std::erase_if(step.rows, RowIsOnScreen);
  if (step.rows.empty() && !step.lines && step.pageNumber == pageNumber && step.background == background) return;
  const std::size_t bytes = StepBytes(step);
  state.history->Push(std::move(step), bytes);
}

void DrawPageEditorFrame() {
  SetColour(Colour::Text);
  ClearArea(PageEditorScreen.x, PageEditorScreen.y, PageEditorScreen.w, PageEditorScreen.h);
  SingleBox(PageEditorFrame.x, PageEditorFrame.y, PageEditorFrame.w, PageEditorFrame.h);
}

void PickPageBackground(Byte& background) {
  PickColour(2, background, backgroundLabelColumn, StatusRow, backgroundLabel);
}

void BlankAreaRow(const Area& area, int y, Byte attr) {
  for (int x = area.x; x <= area.Right(); ++x) {
    Cell(x, y)[0] = ' ';
    Cell(x, y)[1] = attr;
  }
}

bool AreaRowIsBlank(const Area& area, int y, Byte attr) {
  for (int x = area.x; x <= area.Right(); ++x)
    if (Cell(x, y)[0] != ' ' || Cell(x, y)[1] != attr) return false;
  return true;
}

void CopyScreenRow(int fromY, int toY) { std::memmove(Cell(1, toY), Cell(1, fromY), 2 * ScreenColumns); }

std::vector<Byte> AreaCells(const Area& wanted) {
  const Area area = OnScreen(wanted);
  std::vector<Byte> cells;
  cells.reserve(2 * static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
  for (int y = area.y; y <= area.Bottom(); ++y)
    cells.insert(cells.end(), Cell(area.x, y), Cell(area.x, y) + 2 * area.w);
  return cells;
}
