// Placeholder until the ncursesw backend lands.
#include "screenlib/terminal.h"

namespace {
class NullBackend : public ConsoleBackend {
 public:
  void Present(const Byte*, int, int) override {}
  bool KeyAvailable() override { return false; }
  RawKey WaitKey() override { Halt(0); }
  void Bell() override {}
  void Sleep(int) override {}
  void Tone(int) override {}
  void Finish() override {}
};
NullBackend nullBackend;
}  // namespace

ConsoleBackend* StartTerminalBackend() {
  SetConsoleBackend(&nullBackend);
  return &nullBackend;
}
