// The terminal backend: one session (signals, drawing, input) from start to
// finish, ended by its destructor however the program ends.
#include "terminal/terminal.h"

#include <poll.h>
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

// The time of one frame: keys that come faster than this are shown at most
// once a frame, and keys that queue up at least once a frame.
constexpr long FrameMs = 30;
// On a slow line a screen costs far more than a frame: while keys keep
// coming (each less than QuietMs after the one before) the screen waits for
// them to stop, but never longer than HoldMs, so a held key still shows
// progress. A key on its own is drawn at once.
constexpr long QuietMs = 60, HoldMs = 500;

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

  // Bytes of input are there to read (a key on its way to the decoder).
  bool InputReadable() const {
    struct pollfd p {
      STDIN_FILENO, POLLIN, 0
    };
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
  }

  // How long the staged screen is to wait before it is drawn: never while the
  // line is still busy with an earlier one (a later screen carries this one's
  // change too), and at most once a frame while keys come faster than that.
  long DrawDelayMs(long now) const {
    long delay = screen.BacklogMs() - FrameMs;
    if (keysFast && now - lastDrawMs < FrameMs && FrameMs - (now - lastDrawMs) > delay)
      delay = FrameMs - (now - lastDrawMs);
    if (screen.SlowLine() && keyGapMs < QuietMs && now - lastKeyMs < QuietMs && now - deferredSinceMs < HoldMs &&
        QuietMs - (now - lastKeyMs) > delay)
      delay = QuietMs - (now - lastKeyMs);
    return delay;
  }

  void Draw(long now) {
    screen.Flush();
    lastDrawMs = now;
  }

  // A screen staged while keys are waiting is drawn only once they have been
  // waiting a frame, so a held key still shows where it is.
  void Staged() {
    long now = TerminalNowMs();
    if (!deferring) deferredSinceMs = now;
    deferring = true;
    if (!input.Keys().empty() || InputReadable()) {
      if (now - deferredSinceMs >= FrameMs && screen.BacklogMs() <= FrameMs) Draw(now);
    } else if (DrawDelayMs(now) <= 0) {
      Draw(now);
    }
    if (!screen.Pending()) deferring = false;
  }

  // Before the wait for a key blocks, the staged screen is drawn, once the
  // line and the frame allow; keys that come meanwhile are taken first. Waits
  // at most limitMs (-1: as long as it takes), and no longer once the run
  // must end.
  void WaitForKeys(int limitMs = -1) {
    std::deque<DecodedKey>& keys = input.Keys();
    const long until = limitMs >= 0 ? TerminalNowMs() + limitMs : 0;
    while (keys.empty() && !ending) {
      const long left = limitMs >= 0 ? until - TerminalNowMs() : -1;
      if (limitMs >= 0 && left <= 0) return;
      if (!screen.Pending()) {
        deferring = false;
        Read(true, static_cast<int>(left));
        continue;
      }
      Read(false);
      if (!keys.empty() || ending) break;
      long now = TerminalNowMs();
      long delay = DrawDelayMs(now);
      if (delay <= 0) {
        Draw(now);
        continue;
      }
      if (left >= 0 && left < delay) delay = left;
      struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals.WakeFd(), POLLIN, 0}};
      poll(fds, signals.WakeFd() >= 0 ? 2 : 1, static_cast<int>(delay));
    }
  }

  void KeyTaken() {
    long now = TerminalNowMs();
    keyGapMs = now - lastKeyMs;
    keysFast = keyGapMs < FrameMs;
    lastKeyMs = now;
  }

  TerminalSignals signals;
  TerminalScreen screen;
  TerminalInput input;
  bool endInOrder;
  bool ending = false;  // the run must end (endInOrder only)
  int endSignal = 0;    // what asked so; 0: the terminal went away
  long lastDrawMs = -FrameMs, lastKeyMs = -FrameMs, deferredSinceMs = 0;
  long keyGapMs = HoldMs;  // between the last two keys taken
  bool keysFast = false, deferring = false;
};

class TerminalBackend : public ConsoleBackend {
 public:
  void Start(bool endRunsInOrder) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      RunError(5, "this program needs a terminal (standard input and output must be a terminal)");
    session_.emplace(DisplayCodePage(), endRunsInOrder);
  }
  bool Active() const { return session_.has_value(); }

  // Drawn at once where nothing else is waiting; put off while keys wait
  // or the line is busy, and drawn before the program waits for a key,
  // pauses or ends, so the last screen always shows.
  void Present(const Byte* cells, int cursorX, int cursorY) override {
    if (!session_) return;
    session_->screen.Stage(cells, cursorX, cursorY);
    session_->Staged();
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
    const long until = ms >= 0 ? TerminalNowMs() + ms : 0;
    for (;;) {
      if (!session_->ending && session_->endInOrder) session_->Read(false);
      if (session_->ending) return {KeyWait::Kind::RunEnds, {}, session_->endSignal};
      if (!keys.empty()) break;
      const long left = ms >= 0 ? until - TerminalNowMs() : -1;
      if (ms >= 0 && left <= 0) return {KeyWait::Kind::Idle, {}, 0};
      session_->WaitForKeys(static_cast<int>(left));
    }
    RawKey k = keys.front().key;
    lastPasted_ = keys.front().pasted;
    lastMouse_ = keys.front().mouse;
    keys.pop_front();
    session_->KeyTaken();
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

  // A pause shows the screen first, whatever it was put off for (a pause of
  // 0 ms only shows it).
  void Sleep(int ms) override {
    if (session_ && session_->screen.Pending()) session_->Draw(TerminalNowMs());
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
