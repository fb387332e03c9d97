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

long NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Members in the order they start: the signal handlers before the terminal is
// taken, so no moment of the session leaves it raw; they end in reverse.
struct TerminalSession {
  TerminalSession(int codePage, bool endInOrder)
      : signals(endInOrder), screen(codePage), input(codePage, signals.WakeFd()), endInOrder(endInOrder) {
    signals.SetStrings(screen.LeaveString(), screen.EnterString());
    signals.SaveProgramModes();
  }

  // Reads input; acts on what the signal handlers flagged. Keys typed while
  // the terminal is too small are dropped with a bell: the user cannot see
  // what they would act on.
  void Read(bool wait, int waitMs = -1) {
    const TerminalInput::Result r = input.Read(wait, waitMs);
    if (r == TerminalInput::Result::Woken) {
      TerminalSignals::Events e = signals.TakeEvents();
      // Back from a suspension the size may have changed too.
      if (e.resized || e.resumed) screen.Resized();
      if (e.endSignal != 0 && !ending) {
        ending = true;
        endSignal = e.endSignal;
      }
    } else if (r == TerminalInput::Result::Gone) {
      if (!endInOrder) RunError(5, "the terminal no longer answers");
      signals.TerminalGone();
      ending = true;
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
  bool endInOrder;
  bool ending = false;  // the run must end (endInOrder only)
  int endSignal = 0;    // what asked so; 0: the terminal went away
};

class TerminalBackend : public ConsoleBackend {
 public:
  void Start(bool endRunsInOrder) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      RunError(5, "this program needs a terminal (standard input and output must be a terminal)");
    session_.emplace(DisplayCodePage(), endRunsInOrder);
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
    const KeyWait w = WaitKeyFor(-1);
    if (w.kind != KeyWait::Kind::Key) RunError(5, "the terminal no longer answers");
    return w.key;
  }

  // The end of the run goes before keys typed ahead: whoever typed them is gone.
  KeyWait WaitKeyFor(int ms) override {
    if (!session_) RunError(5, "no terminal to read keys from");
    std::deque<DecodedKey>& keys = session_->input.Keys();
    const long until = ms >= 0 ? NowMs() + ms : 0;
    for (;;) {
      if (!session_->ending && session_->endInOrder) session_->Read(false);
      if (session_->ending) return {KeyWait::Kind::RunEnds, {}, session_->endSignal};
      if (!keys.empty()) break;
      const long left = ms >= 0 ? until - NowMs() : -1;
      if (ms >= 0 && left <= 0) return {KeyWait::Kind::Idle, {}, 0};
      session_->Read(true, static_cast<int>(left));
    }
    RawKey k = keys.front().key;
    lastPasted_ = keys.front().pasted;
    lastMouse_ = keys.front().mouse;
    keys.pop_front();
    return {KeyWait::Kind::Key, k, 0};
  }

  bool LastKeyPasted() override { return lastPasted_; }
  MouseEvent LastMouse() override { return lastMouse_; }

  void DropRestOfPaste() override {
    if (!session_) return;
    session_->input.DropPaste();
    if (session_->input.TakeDropped()) session_->screen.Bell();
  }

  void Bell() override {
    if (session_) session_->screen.Bell();
  }

  void OfferClipboard(std::string_view utf8) override {
    if (session_) session_->screen.OfferClipboard(utf8);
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
  MouseEvent lastMouse_;
};

TerminalBackend terminalBackend;

void FinishAtExit() { terminalBackend.Finish(); }

}  // namespace

ConsoleBackend* StartTerminalBackend(bool endRunsInOrder) {
  if (!terminalBackend.Active()) {
    terminalBackend.Start(endRunsInOrder);
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
      std::atexit(FinishAtExit);
      atExitRegistered = true;
    }
  }
  SetConsoleBackend(&terminalBackend);
  return &terminalBackend;
}
