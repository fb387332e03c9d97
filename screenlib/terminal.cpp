// The terminal backend: one session (signals, drawing, input) from start to
// finish, ended by its destructor however the program ends.
#include "screenlib/terminal.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <time.h>

#include "screenlib/glyphs.h"
#include "screenlib/terminaldraw.h"
#include "screenlib/terminalinput.h"
#include "screenlib/terminalrestore.h"

namespace {

void SetUpLocale() {
  // Only the character type: number formatting stays in the C locale.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Members in the order they start: the signal handlers before the terminal is
// taken, so no moment of the session leaves it raw; they end in reverse.
struct TerminalSession {
  explicit TerminalSession(int codePage)
      : screen(codePage), input(codePage, signals.WakeFd()) {
    signals.SetStrings(screen.LeaveString(), screen.EnterString());
    signals.SaveProgramModes();
  }

  // Acts on what the signal handlers flagged.
  void HandleEvents() {
    TerminalSignals::Events e = signals.TakeEvents();
    if (e.resized) {
      screen.Resized();
    } else if (e.resumed) {
      screen.Resized();  // the size may have changed while away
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
    SetUpLocale();
    session_.emplace(DisplayCodePage());
  }
  bool Active() const { return session_.has_value(); }

  void Present(const Byte* cells, int cursorX, int cursorY) override {
    if (session_) session_->screen.Present(cells, cursorX, cursorY);
  }

  // Keys typed while the terminal is too small are held back, in order, until
  // it is large enough again: the user cannot see what they would act on.
  bool KeyAvailable() override {
    if (!session_) return false;
    if (session_->input.Keys().empty() && session_->input.Read(false) == TerminalInput::Result::Woken)
      session_->HandleEvents();
    return !session_->screen.TooSmall() && !session_->input.Keys().empty();
  }

  RawKey WaitKey() override {
    if (!session_) RunError(5, "no terminal to read keys from");
    std::deque<RawKey>& keys = session_->input.Keys();
    while (session_->screen.TooSmall() || keys.empty()) {
      if (session_->input.Read(true) == TerminalInput::Result::Woken) session_->HandleEvents();
    }
    RawKey k = keys.front();
    keys.pop_front();
    return k;
  }

  void Bell() override {
    if (session_) session_->screen.Bell();
  }

  void Sleep(int ms) override {
    if (ms <= 0) return;
    struct timespec ts {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
  }

  void Tone(int) override {}  // a terminal has no speaker to drive

  void Finish() override { session_.reset(); }

 private:
  std::optional<TerminalSession> session_;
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
