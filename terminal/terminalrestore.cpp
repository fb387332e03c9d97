// The signal side of the terminal backend. Everything a handler needs is
// prepared while starting, so the handlers themselves only call
// async-signal-safe functions.
#include "terminal/terminalrestore.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "screenlib/printcommand.h"

namespace {

constexpr int fatalSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

struct Strings {
  char bytes[512];
  std::size_t length = 0;
  void Set(const std::string& s) {
    length = s.size() < sizeof bytes ? s.size() : 0;
    std::memcpy(bytes, s.data(), length);
  }
};

Strings leaveStrings, enterStrings;
struct termios shellModes, programModes;
volatile sig_atomic_t haveShellModes = 0, haveProgramModes = 0;
volatile sig_atomic_t resizedFlag = 0, resumedFlag = 0;
volatile sig_atomic_t endSignal = 0;  // asked to end, with endInOrder
volatile sig_atomic_t givingUp = 0;   // the program ends from outside: writes wait only so long
constexpr int endSignals[] = {SIGHUP, SIGTERM, SIGQUIT};
constexpr int giveUpWritingMs = 500;
int wakePipe[2] = {-1, -1};

// Real-time signals end the program too; their numbers are known at run time.
struct Installed {
  int sig;
  struct sigaction previous;
};
std::vector<Installed> installed;

}  // namespace

void WriteToTerminal(const char* p, std::size_t n) {
  while (n > 0) {
    if (givingUp) {
      struct pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, giveUpWritingMs) <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    }
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

namespace {

void Wake() {
  char b = 1;
  if (wakePipe[1] >= 0) (void)!write(wakePipe[1], &b, 1);
}

void Leave() {
  WriteToTerminal(leaveStrings.bytes, leaveStrings.length);
  if (haveShellModes) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
}

void OnFatalSignal(int sig) {
  int savedErrno = errno;
  // A print job cut short must not be printed half: its command goes before
  // our end closes its input.
  CancelPrintCommandOnSignal();
  Leave();
  errno = savedErrno;
  // SA_RESETHAND put the default action back: the signal ends the process as
  // it would have without us once the handler returns.
  raise(sig);
}

void OnStop(int) {
  int savedErrno = errno;
  Leave();
  // Stop for real: the default action, with the signal let through.
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // Continued: take the terminal again and have the screen drawn anew.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  if (haveProgramModes) tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
  WriteToTerminal(enterStrings.bytes, enterStrings.length);
  resumedFlag = 1;
  Wake();
  errno = savedErrno;
}

void OnEndRequest(int sig) {
  int savedErrno = errno;
  if (!endSignal) endSignal = sig;
  givingUp = 1;
  Wake();
  errno = savedErrno;
}

void OnResize(int) {
  int savedErrno = errno;
  resizedFlag = 1;
  Wake();
  errno = savedErrno;
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  struct sigaction previous {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  if (sigaction(sig, &sa, &previous) != 0) return;
  // A signal the program was started with ignored (nohup) stays ignored.
  if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) {
    sigaction(sig, &previous, nullptr);
    return;
  }
  installed.push_back({sig, previous});
}

bool EndsInOrder(int sig) {
  for (int s : endSignals)
    if (s == sig) return true;
  return false;
}

}  // namespace

TerminalSignals::TerminalSignals(bool endInOrder) {
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  haveProgramModes = 0;
  leaveStrings.length = enterStrings.length = 0;
  resizedFlag = 0;
  resumedFlag = 0;
  endSignal = 0;
  givingUp = 0;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  // Not reset on delivery: a closed terminal window often brings a second
  // hang-up (from the shell) while the first is being acted on. Calls under
  // way go on (a save's fsync, say); the key wait is woken through the pipe.
  for (int sig : fatalSignals) {
    if (endInOrder && EndsInOrder(sig)) {
      Install(sig, OnEndRequest, SA_RESTART);
    } else {
      Install(sig, OnFatalSignal, SA_RESETHAND);
    }
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnFatalSignal, SA_RESETHAND);
  Install(SIGTSTP, OnStop, 0);
  Install(SIGWINCH, OnResize, SA_RESTART);
}

TerminalSignals::~TerminalSignals() {
  for (auto it = installed.rbegin(); it != installed.rend(); ++it) sigaction(it->sig, &it->previous, nullptr);
  installed.clear();
  for (int& fd : wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void TerminalSignals::SetStrings(const std::string& leave, const std::string& enter) {
  // Held back while they change, so a handler never sees half of them.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  leaveStrings.Set(leave);
  enterStrings.Set(enter);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalSignals::SaveProgramModes() { haveProgramModes = tcgetattr(STDIN_FILENO, &programModes) == 0; }

void TerminalSignals::TerminalGone() { givingUp = 1; }

int TerminalSignals::WakeFd() const { return wakePipe[0]; }

TerminalSignals::Events TerminalSignals::TakeEvents() {
  char buf[64];
  if (wakePipe[0] >= 0) {
    while (read(wakePipe[0], buf, sizeof buf) > 0) {
    }
  }
  Events e;
  if (resizedFlag) {
    resizedFlag = 0;
    e.resized = true;
  }
  if (resumedFlag) {
    resumedFlag = 0;
    e.resumed = true;
  }
  e.endSignal = endSignal;
  return e;
}
