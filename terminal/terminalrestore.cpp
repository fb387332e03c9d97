// The signal side of the terminal backend. Everything a handler needs is
// prepared while starting, so the handlers themselves only call
// async-signal-safe functions.
#include "terminal/terminalrestore.h"

#include <fcntl.h>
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
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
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

}  // namespace

TerminalSignals::TerminalSignals() {
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  haveProgramModes = 0;
  leaveStrings.length = enterStrings.length = 0;
  resizedFlag = 0;
  resumedFlag = 0;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  for (int sig : fatalSignals) Install(sig, OnFatalSignal, SA_RESETHAND);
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
  return e;
}
