/*
 * Turns the bytes arriving on standard input into queued key reports. Read loops over three steps:
 * decode what pending_ holds, poll for more, append what was read. Undecoded bytes stay in
 * pending_ between calls, and lastArrival_ tells the decoder how long they have waited. Callers
 * take keys out of the queue through Keys().
 */
#include "screenlib/terminalinput.h"

#include <poll.h>
#include <term.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

long NowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalInput::TerminalInput(int codePage, int wakeFd) : codePage_(codePage), wakeFd_(wakeFd) {
  // The terminal description's own key strings, ahead of the standard forms.
  for (const KeyCap& cap : TerminfoKeyCaps()) {
    const char* s = tigetstr(cap.name.c_str());
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
    // neither may reach Add.
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) table_.Add(s, cap.key);
  }
}

long TerminalInput::ElapsedMs() const { return NowMs() - lastArrival_; }

TerminalInput::Result TerminalInput::Read(bool wait, int waitMs) {
  const long waitUntil = NowMs() + waitMs;
  for (;;) {
    if (!pending_.empty()) {
      long elapsed = ElapsedMs();
      // The age is capped before the cast, so a long idle time can't overflow the int.
      DecodedKeys d =
          DecodeKeys(pending_, static_cast<int>(elapsed < 1000000 ? elapsed : 1000000), table_, codePage_, paste_);
      pending_.erase(0, d.used);
      keys_.insert(keys_.end(), d.keys.begin(), d.keys.end());
      if (!keys_.empty()) return Result::Keys;
    }
    // An incomplete sequence waits only until the Esc delay has passed.
    int timeout = wait ? -1 : 0;
    if (!pending_.empty()) {
      long left = EscDelayMs - ElapsedMs();
      // The extra millisecond makes poll outlast the delay despite rounding: with 10 ms elapsed,
      // left is 15 and the timeout 16.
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
    // Read takes nothing out of wakeFd_, so it stays readable until its owner empties it.
    if (n > 0 && (fds[1].revents & POLLIN)) return Result::Woken;
    if (n > 0 && fds[0].revents != 0) {
      char buf[4096];
      ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
      if (got > 0) {
        failedReads_ = 0;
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
    if (!wait && ElapsedMs() < EscDelayMs) return Result::Nothing;
  }
}
