// The seam below the console: what shows the cells and supplies the keys.
// The terminal backend (our own encoder and key decoder on terminfo) serves
// the programs; the script backend serves the tests.
#pragma once

#include <cstdint>

// One key as the PC keyboard reports it: a character, or 0 and a scan code.
struct RawKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the 4000 visible bytes of cells and the cursor (screen columns and
  // rows, 1-based).
  virtual void Present(const std::uint8_t* cells, int cursorX, int cursorY) = 0;
  virtual bool KeyAvailable() = 0;  // never blocks
  virtual RawKey WaitKey() = 0;     // blocks until a key
  // Whether the last key WaitKey gave came from a paste (the terminal's
  // bracketed paste).
  virtual bool LastKeyPasted() { return false; }
  // Drops what is left of the paste the last key came from: its keys that
  // have arrived and those still to come. One bell when anything is dropped.
  virtual void DropRestOfPaste() {}
  virtual void Bell() = 0;
  virtual void Sleep(int ms) = 0;
  virtual void Tone(int hz) = 0;  // 0 stops the tone
  // The program ends: restore the terminal, leaving the last screen visible.
  virtual void Finish() = 0;
  // The size of the terminal the screen is shown on, where there is one.
  virtual bool TerminalSize(int& /*rows*/, int& /*columns*/) { return false; }
};
