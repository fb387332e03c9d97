// A test program for the terminal backend: writes every byte that
// ReadRawKey reports as two hex digits, so a test can type into it through
// tmux and read back what arrived. 'q' ends it with exit code 0, 'e' with a
// run-time error, 'h' writes the characters of code page bytes 0x80..0x9A,
// Ctrl+L (12) clears the row of reports.
#include <cstdio>

#include "store/console.h"
#include "terminal/program.h"

namespace {

void Echo(Byte b) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X ", b);
  PutText(hex);
}

void Body() {
  MoveCursor(1, 1);
  PutText("keyecho ready");
  MoveCursor(1, 3);
  bool scanNext = false;  // the byte after a 0 is a scan code, never a command
  for (;;) {
    Byte b = ReadRawKey();
    bool isScan = scanNext;
    scanNext = !isScan && b == 0;
    if (isScan) {
      Echo(b);
      continue;
    }
    if (b == 'q') return;
    if (b == 'e') RunError(101, "asked for by the test");
    if (b == 12) {
      MoveCursor(1, 3);
      ClearToEol();
      continue;
    }
    if (b == 'h') {
      MoveCursor(1, 25);
      for (int c = 0x80; c <= 0x9A; ++c) PutChar(static_cast<Byte>(c));
      MoveCursor(1, 3);
      continue;
    }
    Echo(b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ProgramUsage usage{"keyecho", "Show the key reports the terminal gives; q ends.\n"};
  return RunProgram(usage, argc, argv, Body);
}
