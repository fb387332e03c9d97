// The seam below the console: what shows the cells and supplies the keys.
// The terminal backend (our own encoder and key decoder on terminfo) serves
// the programs; the script backend serves the tests.
#pragma once

#include <cstdint>
#include <string_view>

// One key as the PC keyboard reports it: a character, or 0 and a scan code.
struct RawKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};

// Shift with an arrow key, which the PC reports as the arrow alone: reports
// of their own, the arrow's scan code with the top bit set (a scan code no
// PC key sends). Every key reader takes them as the arrow; the page editors
// mark blocks with them.
constexpr std::uint8_t ScanShiftUp = 0xC8, ScanShiftLeft = 0xCB, ScanShiftRight = 0xCD, ScanShiftDown = 0xD0;
// The arrow of a shifted arrow's report; any other scan code as it is.
constexpr std::uint8_t UnshiftedScan(std::uint8_t scan) {
  return scan == ScanShiftUp || scan == ScanShiftLeft || scan == ScanShiftRight || scan == ScanShiftDown
             ? static_cast<std::uint8_t>(scan & 0x7F)
             : scan;
}
// What a wait for a key gave: a key; the time allowed, passed without one; or
// the end of the run: the terminal went away, or a signal asked the program
// to end, and no key will come.
struct KeyWait {
  enum class Kind { Key, Idle, RunEnds };
  Kind kind = Kind::Key;
  RawKey key;
  int signal = 0;  // RunEnds: the signal, 0 when the terminal went away
};
// A mouse event of the terminal's, on a cell of the 80x25 screen. It comes
// through the key stream as the reserved report {0, MouseReportScan}, a scan
// code no PC key has, and the console keeps the event for the screens to ask.
struct MouseEvent {
  enum class Kind : std::uint8_t { None, Press, Release, Drag, WheelUp, WheelDown };
  Kind kind = Kind::None;
  std::uint8_t button = 0;    // 0 left, 1 middle, 2 right (press, release, drag)
  std::uint8_t x = 0, y = 0;  // screen column and row, 1-based
  bool shift = false, alt = false, ctrl = false;
};
constexpr std::uint8_t MouseReportScan = 0xFF;

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the 4000 visible bytes of cells and the cursor (screen columns and
  // rows, 1-based).
  virtual void Present(const std::uint8_t* cells, int cursorX, int cursorY) = 0;
  virtual bool KeyAvailable() = 0;  // never blocks
  virtual RawKey WaitKey() = 0;     // blocks until a key
  // Waits at most ms for a key (below 0: without limit). Only a backend that
  // ends runs in order reports RunEnds; this one waits without limit.
  virtual KeyWait WaitKeyFor(int /*ms*/) { return {KeyWait::Kind::Key, WaitKey(), 0}; }
  // Whether the last key WaitKey gave came from a paste (the terminal's
  // bracketed paste).
  virtual bool LastKeyPasted() { return false; }
  // The mouse event of the last key WaitKey gave, where that was the mouse
  // report.
  virtual MouseEvent LastMouse() { return {}; }
  // Drops what is left of the paste the last key came from: its keys that
  // have arrived and those still to come. One bell when anything is dropped.
  virtual void DropRestOfPaste() {}
  // Offers UTF-8 text to the system clipboard, where there is one to offer
  // it to (a terminal that takes the clipboard sequence).
  virtual void OfferClipboard(std::string_view /*utf8*/) {}
  virtual void Bell() = 0;
  virtual void Sleep(int ms) = 0;
  virtual void Tone(int hz) = 0;  // 0 stops the tone
  // The program ends: restore the terminal, leaving the last screen visible.
  virtual void Finish() = 0;
  // The size of the terminal the screen is shown on, where there is one.
  virtual bool TerminalSize(int& /*rows*/, int& /*columns*/) { return false; }
};
