#include "screenlib/printcommand.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "store/files/filelayer.h"

extern char** environ;

namespace {

// The process group of the command that runs, for the fatal-signal handlers.
// It is set only while the command's shell is not reaped, so it never names a
// number the system may have given to another process since.
static_assert(sizeof(sig_atomic_t) >= sizeof(pid_t));
volatile sig_atomic_t runningGroup = 0;

// Status of a shell that could not find (127) or run (126) the command.
constexpr int NotFoundStatus = 127, NotRunnableStatus = 126;
// The tail of the command's output that goes into a report.
constexpr off_t OutputTail = 400;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Ends the command's whole group (the shell and what it started) before its
// input is closed, so that it never sees the end of a job cut short.
void KillGroup(pid_t group) { ::kill(-group, SIGKILL); }

void Forget(pid_t pid) {
  if (runningGroup == pid) runningGroup = 0;
}

void Clear(PrintCommand& command) {
  CloseFd(command.input);
  CloseFd(command.output);
  command.pid = -1;
}

// The last lines the command wrote, on one line.
std::string OutputOf(const PrintCommand& command) {
  struct stat st;
  if (command.output < 0 || ::fstat(command.output, &st) != 0 || st.st_size == 0) return {};
  const off_t from = st.st_size > OutputTail ? st.st_size - OutputTail : 0;
  std::string text(static_cast<size_t>(st.st_size - from), '\0');
  const ssize_t n = ::pread(command.output, text.data(), text.size(), from);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += " / ";
    } else if (static_cast<unsigned char>(c) >= ' ') {
      line += c;
    }
  }
  while (line.size() >= 3 && line.compare(line.size() - 3, 3, " / ") == 0) line.resize(line.size() - 3);
  return line;
}

PrintCommandEnd EndOf(const PrintCommand& command, int status) {
  PrintCommandEnd end;
  end.ended = true;
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    end.succeeded = code == 0;
    end.started = code != NotFoundStatus && code != NotRunnableStatus;
    end.reason = "exit status " + std::to_string(code);
  } else if (WIFSIGNALED(status)) {
    end.reason = "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  }
  const std::string output = OutputOf(command);
  if (!output.empty()) end.reason += ": " + output;
  return end;
}

long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

}  // namespace

int StartPrintCommand(PrintCommand& command, const std::string& text) {
  Clear(command);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return errno;
  const int output = ::memfd_create("drill-print-command", MFD_CLOEXEC);
  if (output < 0) {
    const int err = errno;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return err;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own: the terminal's signals are ours, and a cancel ends
  // the shell and what it started together.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&defaults, sig);
  // Ignored for the program's own saves: the command gets it as the program found it.
  if (FileSizeSignalIgnored::IgnoredHere()) sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char sh[] = "sh", dashC[] = "-c";
  std::string commandText = text;
  char* argv[] = {sh, dashC, commandText.data(), nullptr};
  pid_t pid = -1;
  // No signal may end us between the start and the note of the group: the
  // command would outlive us and take what it got for a whole job.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  const int err = ::posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  if (err == 0) runningGroup = pid;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(pipeFds[0]);
  if (err != 0) {
    ::close(pipeFds[1]);
    ::close(output);
    return err;
  }
  ::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  command.pid = pid;
  command.input = pipeFds[1];
  command.output = output;
  return 0;
}

PrintCommandEnd AwaitPrintCommand(PrintCommand& command, int timeoutMs) {
  CloseFd(command.input);
  const long deadline = NowMs() + timeoutMs;
  for (;;) {
    // Seen ended but not reaped yet, so the group is forgotten while its
    // number still cannot be anyone else's.
    siginfo_t info{};
    const int seen = ::waitid(P_PID, static_cast<id_t>(command.pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && info.si_pid == command.pid) {
      Forget(command.pid);
      int status = 0;
      while (::waitpid(command.pid, &status, 0) < 0 && errno == EINTR) {
      }
      PrintCommandEnd end = EndOf(command, status);
      Clear(command);
      return end;
    }
    if (seen < 0 && errno != EINTR) {
      Forget(command.pid);
      PrintCommandEnd end;
      end.ended = true;
      end.reason = std::string("lost (") + std::strerror(errno) + ")";
      Clear(command);
      return end;
    }
    if (NowMs() >= deadline) return PrintCommandEnd{};
    const timespec step{0, 5 * 1000 * 1000};
    ::nanosleep(&step, nullptr);
  }
}

void CancelPrintCommand(PrintCommand& command) {
  if (command.pid > 0) {
    KillGroup(command.pid);
    Forget(command.pid);
    int status;
    while (::waitpid(command.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Clear(command);
}

void CancelPrintCommandOnSignal() {
  const pid_t group = runningGroup;
  if (group > 0) KillGroup(group);
}
