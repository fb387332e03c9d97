/*
 * Keeps the text page in memory and routes keys, sound and display through an attached backend.
 * Output routines change only ScreenCells and the cursor; the page becomes visible when
 * PresentScreen hands it over, which key waits and pauses do first. Ending the program is an
 * exception, ProgramHalt, so the stack unwinds up to whoever catches it. All state is global to
 * the module, and InitConsole resets it except for the backend pointer.
 */
#include "store/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "store/backend.h"

Byte ScreenCells[ScreenBytes];
Byte TextAttr = 14;

namespace {

// Both corners are inclusive screen coordinates.
struct Window {
  int x1 = 1, y1 = 1, x2 = ScreenColumns, y2 = ScreenRows;
};

Window window;
// The cursor stays inside the window: SetWindow and ClearWindow move it to the top left,
// MoveCursor refuses outside positions and PutChar wraps. SetCell relies on this, as it checks no
// bounds.
int cursorX = 1, cursorY = 1;  // screen coordinates
// Set between the two halves of a report for a key without a character.
bool scanPending = false;
Byte pendingScan = 0;
bool lastKeyPasted = false;
ConsoleBackend* backend = nullptr;
bool presented = false;
DiskErrorHook diskErrorHook = DefaultDiskErrorHook;

void SetCell(int x, int y, Byte ch, Byte attr) {
  int o = CellOffset(x, y);
  ScreenCells[o] = ch;
  ScreenCells[o + 1] = attr;
}

void BlankRow(int y, int fromX, int toX) {
  for (int x = fromX; x <= toX; ++x) SetCell(x, y, ' ', TextAttr);
}

void CopyRow(int fromY, int toY) {
  // Two bytes per cell, and only the window's columns, so text beside the window stays put.
  int w = (window.x2 - window.x1 + 1) * 2;
  std::memmove(&ScreenCells[CellOffset(window.x1, toY)], &ScreenCells[CellOffset(window.x1, fromY)], w);
}

void ScrollUp() {
  // Top to bottom, so each row is copied before it is overwritten.
  for (int y = window.y1; y < window.y2; ++y) CopyRow(y + 1, y);
  BlankRow(window.y2, window.x1, window.x2);
}

void LineFeed() {
  if (cursorY < window.y2) {
    ++cursorY;
  } else {
    ScrollUp();
  }
}

}  // namespace

void SetConsoleBackend(ConsoleBackend* b) { backend = b; }
ConsoleBackend* GetConsoleBackend() { return backend; }

void PresentScreen() {
  if (!backend) return;
  backend->Present(ScreenCells, cursorX, cursorY);
  presented = true;
}

bool ScreenWasPresented() { return presented; }

// The copy holds the cells alone; window, cursor and attribute are not part of it.
void SaveScreen(ScreenCopy& copy) { std::memcpy(copy.data(), ScreenCells, ScreenBytes); }
void RestoreScreen(const ScreenCopy& copy) { std::memcpy(ScreenCells, copy.data(), ScreenBytes); }

void SetWindow(int x1, int y1, int x2, int y2) {
  // A bad rectangle is ignored whole, leaving the old window and cursor.
  if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
  window = {x1, y1, x2, y2};
  cursorX = x1;
  cursorY = y1;
}

void ClearWindow() {
  for (int y = window.y1; y <= window.y2; ++y) BlankRow(y, window.x1, window.x2);
  cursorX = window.x1;
  cursorY = window.y1;
}

void ClearToEol() { BlankRow(cursorY, cursorX, window.x2); }

void InsertLine() {
  // Bottom to top, the reverse of ScrollUp, or the cursor's row would be repeated down the window.
  for (int y = window.y2; y > cursorY; --y) CopyRow(y - 1, y);
  BlankRow(cursorY, window.x1, window.x2);
}

void MoveCursor(int x, int y) {
  // In a window starting at (10, 5), position (3, 2) is screen cell (12, 6).
  int sx = window.x1 + x - 1, sy = window.y1 + y - 1;
  if (x < 1 || y < 1 || sx > window.x2 || sy > window.y2) return;
  cursorX = sx;
  cursorY = sy;
}

int CursorX() { return cursorX - window.x1 + 1; }
int CursorY() { return cursorY - window.y1 + 1; }
int CursorRow() { return cursorY; }

void SetForeground(int colour) {
  // Bits 0 to 3 are the foreground, 4 to 6 the background. Bit 7 is cleared here and set again
  // only if colour has a bit above the low four: from 0x1E, colour 4 gives 0x14 and 0x84 gives
  // 0x94.
  TextAttr = static_cast<Byte>((TextAttr & 0x70) | (colour & 0x0F));
  if (colour & 0xF0) TextAttr |= 0x80;
}

void SetBackground(int colour) { TextAttr = static_cast<Byte>((TextAttr & 0x8F) | ((colour & 7) << 4)); }

void PutChar(Byte ch) {
  switch (ch) {
    case 7:
      if (backend) backend->Bell();
      return;
    case 8:
      if (cursorX > window.x1) --cursorX;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      cursorX = window.x1;
      return;
    default:
      SetCell(cursorX, cursorY, ch, TextAttr);
      // The wrap happens at once, not at the next character: filling the window's bottom right
      // cell already scrolls it.
      if (++cursorX > window.x2) {
        cursorX = window.x1;
        LineFeed();
      }
  }
}

void PutText(std::string_view text, int width) {
  // Text longer than width is written in full, never cut.
  for (int i = static_cast<int>(text.size()); i < width; ++i) PutChar(' ');
  for (char c : text) PutChar(static_cast<Byte>(c));
}

void PutNumber(long value, int width) { PutText(std::to_string(value), width); }

void NewLine() {
  cursorX = window.x1;
  LineFeed();
}

// A scan code still to be fetched counts as a waiting key.
bool KeyWaiting() { return scanPending || (backend && backend->KeyAvailable()); }

namespace {
RawKey WaitForKey() {
  PresentScreen();
  if (!backend) RunError(5, "no keyboard is attached to the console");
  return backend->WaitKey();
}
}  // namespace

namespace {
// Both readers share the one pending scan code; they differ only in the byte
// that announces a key without a character.
Byte ReadKeyReport(Byte announce) {
  // Up, reported as {0, 0x48}, takes two calls: the first returns announce, the second 0x48. The
  // second call may come from either reader, so a caller that skips it leaves the scan code to be
  // taken as the next key.
  if (scanPending) {
    scanPending = false;
    return pendingScan;
  }
  RawKey k = WaitForKey();
  // WaitForKey has thrown if there is no backend, so the pointer is valid here.
  lastKeyPasted = backend->LastKeyPasted();
  if (k.ch != 0) return k.ch;
  scanPending = true;
  pendingScan = k.scan;
  return announce;
}
}  // namespace

Byte ReadRawKey() { return ReadKeyReport(0); }
Byte ReadKbdChar() { return ReadKeyReport(27); }

bool LastKeyPasted() { return lastKeyPasted; }

void DropRestOfPaste() {
  if (lastKeyPasted && backend) backend->DropRestOfPaste();
}

void Pause(int ms) {
  PresentScreen();
  if (backend) backend->Sleep(ms);
}

void ToneOn(int hz) {
  if (backend) backend->Tone(hz);
}

void ToneOff() {
  if (backend) backend->Tone(0);
}

DiskErrorHook GetDiskErrorHook() { return diskErrorHook; }
void SetDiskErrorHook(DiskErrorHook hook) { diskErrorHook = hook ? hook : DefaultDiskErrorHook; }
HookAnswer DefaultDiskErrorHook(int) { return HookAnswer::Fail; }

void ReportDeviceError(int dosCode, std::string_view what) {
  // With error 2, Terminate and Fail both end with code 152 and differ only in the report's
  // wording.
  HookAnswer answer = diskErrorHook(dosCode);
  if (answer == HookAnswer::Retry) {
    // The box is gone from the cells; show that before the operation goes on,
    // which may take long (a slow printer) without reading a key.
    PresentScreen();
    return;
  }
  // The box said which error ended the program, not what failed: the report
  // after the end says that.
  if (answer == HookAnswer::Terminate) throw ProgramHalt{150 + dosCode, "Aborted: " + std::string(what)};
  RunError(150 + dosCode, std::string(what));
}

void Halt(int code) { throw ProgramHalt{code, {}}; }

void RunError(int code, const std::string& explanation) {
  std::string report = "Runtime error " + std::to_string(code);
  if (!explanation.empty()) report += ": " + explanation;
  throw ProgramHalt{code, report};
}

void FatalSettingsError(std::string_view line) {
  PutText(line);
  NewLine();
  Halt(0);
}

void InitConsole() {
  window = Window{};
  cursorX = cursorY = 1;
  TextAttr = 14;
  std::memset(ScreenCells, 0, ScreenBytes);
  // The visible cells get attribute 7, not TextAttr; the 96 bytes behind them stay zero.
  for (int i = 0; i < ScreenColumns * ScreenRows * 2; i += 2) {
    ScreenCells[i] = ' ';
    ScreenCells[i + 1] = 0x07;
  }
  scanPending = false;
  pendingScan = 0;
  lastKeyPasted = false;
  diskErrorHook = DefaultDiskErrorHook;
  presented = false;
}
