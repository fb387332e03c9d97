#include "terminal/terminalinput.h"

#include <poll.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

long NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalInput::TerminalInput(int codePage, int wakeFd) : codePage_(codePage), wakeFd_(wakeFd) {}

void TerminalInput::BuildTable() {
  table_.emplace();
  // The terminal description's own key strings, ahead of the standard forms.
  for (const KeyCap& cap : TerminfoKeyCaps()) {
    const char* s = tigetstr(cap.name.c_str());
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) table_->Add(s, cap.key);
  }
  table_->RememberWholeReads();
  // The line discipline's suspend character: a key report (kitty's) can
  // bring it as a key, where the terminal's plain byte would have suspended.
  struct termios t {};
  suspendChar_ = -1;
  if (tcgetattr(STDIN_FILENO, &t) == 0 && (t.c_lflag & ISIG) && t.c_cc[VSUSP] != _POSIX_VDISABLE)
    suspendChar_ = static_cast<unsigned char>(t.c_cc[VSUSP]);
}

long TerminalInput::ElapsedMs() const { return NowMs() - lastArrival_; }

void TerminalInput::Decode(long elapsed) {
  if (decoded_.size() < pending_.size()) decoded_.resize(pending_.size());
  DecodedCount n = DecodeKeysInto(pending_, static_cast<int>(elapsed < 1000000 ? elapsed : 1000000), *table_, codePage_,
                                  paste_, decoded_.data());
  pending_.erase(0, n.used);
  for (std::size_t i = 0; i < n.keys; ++i) {
    const DecodedKey& k = decoded_[i];
    if (droppingPaste_) {
      if (k.pasted) {
        dropped_ = true;
        continue;
      }
      droppingPaste_ = false;
    }
    if (k.key.ch == suspendChar_ && k.key.ch != 0 && !k.pasted) {
      // Suspends as the terminal's own byte does: the handler hands the
      // terminal back and takes it again.
      kill(0, SIGTSTP);
      continue;
    }
    keys_.push_back(k);
  }
  if (!paste_.inPaste) droppingPaste_ = false;
}

void TerminalInput::DropPaste() {
  dropped_ = droppedTold_ = false;
  while (!keys_.empty() && keys_.front().pasted) {
    keys_.pop_front();
    dropped_ = true;
  }
  // A key typed after the paste ended it; otherwise the rest is on its way.
  droppingPaste_ = keys_.empty() && paste_.inPaste;
}

bool TerminalInput::TakeDropped() {
  if (!dropped_ || droppedTold_) return false;
  droppedTold_ = true;
  return true;
}

TerminalInput::Result TerminalInput::Read(bool wait, int waitMs) {
  if (!table_) BuildTable();
  const long waitUntil = NowMs() + waitMs;
  for (;;) {
    if (!pending_.empty()) {
      Decode(ElapsedMs());
      if (!keys_.empty()) return Result::Keys;
    }
    // An incomplete sequence waits only until its time has passed.
    const long limit = PendingLimitMs(paste_);
    int timeout = wait ? -1 : 0;
    if (!pending_.empty()) {
      long left = limit - ElapsedMs();
      timeout = left < 0 ? 0 : static_cast<int>(left) + 1;
      if (!wait && left > 0) timeout = 0;
    } else if (wait && waitMs >= 0) {
      const long left = waitUntil - NowMs();
      if (left <= 0) return Result::Nothing;
      timeout = static_cast<int>(left);
    }
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int n = poll(fds, wakeFd_ >= 0 ? 2 : 1, timeout);
    if (n < 0) {
      if (errno == EINTR) return Result::Woken;
      return Result::Gone;
    }
    if (n > 0 && (fds[1].revents & POLLIN)) return Result::Woken;
    if (n > 0 && fds[0].revents != 0) {
      char buf[4096];
      ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
      if (got > 0) {
        failedReads_ = 0;
        // A paste that went quiet for long before these bytes has ended
        // (its terminal died mid-paste): they are keys again.
        if (paste_.inPaste) Decode(ElapsedMs());
        pending_.append(buf, static_cast<std::size_t>(got));
        lastArrival_ = NowMs();
        continue;
      }
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // End of input or an error: the terminal is gone.
      if (++failedReads_ >= 3) return Result::Gone;
      continue;
    }
    // Nothing arrived: a pending sequence may be decided by the time alone.
    if (pending_.empty()) {
      if (wait && waitMs >= 0 && NowMs() < waitUntil) continue;
      return Result::Nothing;
    }
    if (!wait && ElapsedMs() < limit) return Result::Nothing;
  }
}
