// The terminal backend: one session (signals, drawing, input) from start to
// finish, ended by its destructor however the program ends.
#include "terminal/terminal.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "store/glyphs.h"
#include "terminal/terminaldraw.h"
#include "terminal/terminalinput.h"
#include "terminal/terminalrestore.h"

namespace {

// Members in the order they start: the signal handlers before the terminal is
// taken, so no moment of the session leaves it raw; they end in reverse.
struct TerminalSession {
  explicit TerminalSession(int codePage) : screen(codePage), input(codePage, signals.WakeFd()) {
    signals.SetStrings(screen.LeaveString(), screen.EnterString());
    signals.SaveProgramModes();
  }

  // Reads input; acts on what the signal handlers flagged. Keys typed while
  // the terminal is too small are dropped with a bell: the user cannot see
  // what they would act on.
  void Read(bool wait) {
    if (input.Read(wait) == TerminalInput::Result::Woken) {
      TerminalSignals::Events e = signals.TakeEvents();
      // Back from a suspension the size may have changed too.
      if (e.resized || e.resumed) screen.Resized();
    }
    if (input.TakeDropped()) screen.Bell();
    if (screen.TooSmall() && !input.Keys().empty()) {
      input.Keys().clear();
      screen.Bell();
    }
  }

  TerminalSignals signals;
  TerminalScreen screen;
  TerminalInput input;
};

class TerminalBackend : public ConsoleBackend {
 public:
  void Start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      RunError(5, "this program needs a terminal (standard input and output must be a terminal)");
    session_.emplace(DisplayCodePage());
  }
  bool Active() const { return session_.has_value(); }

  void Present(const Byte* cells, int cursorX, int cursorY) override {
    if (session_) session_->screen.Present(cells, cursorX, cursorY);
  }

  bool KeyAvailable() override {
    if (!session_) return false;
    if (session_->input.Keys().empty()) session_->Read(false);
    return !session_->input.Keys().empty();
  }

  RawKey WaitKey() override {
    if (!session_) RunError(5, "no terminal to read keys from");
    std::deque<DecodedKey>& keys = session_->input.Keys();
    while (keys.empty()) session_->Read(true);
    RawKey k = keys.front().key;
    lastPasted_ = keys.front().pasted;
    keys.pop_front();
    return k;
  }

  bool LastKeyPasted() override { return lastPasted_; }

  void DropRestOfPaste() override {
    if (!session_) return;
    session_->input.DropPaste();
    if (session_->input.TakeDropped()) session_->screen.Bell();
  }

  void Bell() override {
    if (session_) session_->screen.Bell();
  }

  void Sleep(int ms) override {
    if (ms <= 0) return;
    struct timespec ts {
      ms / 1000, (ms % 1000) * 1000000L
    };
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }

  void Tone(int) override {}  // a terminal has no speaker to drive

  void Finish() override { session_.reset(); }

  bool TerminalSize(int& rows, int& columns) override {
    if (!session_) return false;
    rows = session_->screen.Rows();
    columns = session_->screen.Columns();
    return true;
  }

 private:
  std::optional<TerminalSession> session_;
  bool lastPasted_ = false;
};

TerminalBackend terminalBackend;

void FinishAtExit() { terminalBackend.Finish(); }

}  // namespace

ConsoleBackend* StartTerminalBackend() {
  if (!terminalBackend.Active()) {
    terminalBackend.Start();
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
      std::atexit(FinishAtExit);
      atExitRegistered = true;
    }
  }
  SetConsoleBackend(&terminalBackend);
  return &terminalBackend;
}
