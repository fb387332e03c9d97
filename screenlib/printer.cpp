// The printer stream: one byte at a time to the device named by DRILL_PRINTER
// (default /dev/lp0), or into a print command ("|lp -d QUEUE -o raw"). The
// printer is opened at the first byte, so a machine without a printer runs
// every program; a device that fails is answered by the disk-error hook, and
// Retry repeats exactly the byte not yet taken. A command that fails has
// ended, so Retry runs it again and sends it the job from its first byte.
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screenlib/printcommand.h"
#include "store/backend.h"
#include "store/console.h"

namespace {

constexpr const char* DefaultPrinterPath = "/dev/lp0";
// A printer that takes nothing for this long is reported as not ready. A
// slow printer is not a broken one, so this is generous.
constexpr int PrinterTimeoutMs = 10000;
constexpr int ParallelPortMajor = 6;
constexpr int UsbCharMajor = 180, UsbPrinterMinors = 16;  // /dev/usb/lp0..15

int printerFd = -1;
bool parallelPort = false;   // answers LPGETSTATUS and LPABORT
bool answersStatus = false;  // answers LPGETSTATUS
std::string printerPath;
int timeoutMs = PrinterTimeoutMs;

// A print command, while one is the printer: the bytes of the job so far,
// and how many of them the running command has taken.
PrintCommand command;
std::string jobBytes;
size_t jobTaken = 0;
constexpr int CommandNotReady = 2, CommandFailed = 12;

std::string PrinterPath() {
  const char* env = std::getenv("DRILL_PRINTER");
  return env && *env ? env : DefaultPrinterPath;
}

int TimeoutFromEnvironment() {
  const char* env = std::getenv("DRILL_PRINTER_TIMEOUT_MS");
  if (!env || !*env) return PrinterTimeoutMs;
  char* end = nullptr;
  long ms = std::strtol(env, &end, 10);
  if (*end != '\0' || ms <= 0 || ms > INT_MAX) return PrinterTimeoutMs;
  return static_cast<int>(ms);
}

// True when the path's folder is /dev or below it: nothing is created there.
bool UnderDev(const std::string& path) {
  std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  if (dir.empty()) dir = "/";
  char resolved[PATH_MAX];
  if (!::realpath(dir.c_str(), resolved)) return true;  // no folder: create nothing
  return std::strcmp(resolved, "/dev") == 0 || std::strncmp(resolved, "/dev/", 5) == 0;
}

int DosCodeOf(int err) {
  switch (err) {
    case ENOSPC:
      return 9;  // out of paper
    case EIO:
      return 10;  // write fault
    case ENXIO:   // a FIFO without a reader, a device not there
    case ENODEV:
    case ENOENT:
    case EBUSY:
    case EPIPE:
      return 2;  // not ready
    case EROFS:
      return 0;
    default:
      return 12;
  }
}

// A write fault on a parallel port says more through its status lines.
int WriteFaultCode() {
  int status = 0;
  if (!answersStatus || ::ioctl(printerFd, LPGETSTATUS, &status) != 0) return 10;
  if (status & LP_POUTPA) return 9;
  if (!(status & LP_PSELECD)) return 2;
  return 10;
}

std::string Explain(const char* what, int err) {
  return "printer " + printerPath + ": " + what + " (" + std::strerror(err) + ")";
}

bool StartCommand() {
  const int err = StartPrintCommand(command, printerPath.substr(1));
  if (err != 0) {
    ReportDeviceError(CommandNotReady, Explain("could not be started", err));
    return false;
  }
  printerFd = command.input;
  jobTaken = 0;
  return true;
}

// Reports a command that has ended (or is ended here) before its job was
// done; Retry starts it again.
void ReportCommandEnd(const PrintCommandEnd& end, const std::string& what) {
  printerFd = -1;
  const int code = end.started ? CommandFailed : CommandNotReady;
  ReportDeviceError(code, "printer " + printerPath + ": " + what + " (" + end.reason + ")");
}

void CommandStoppedReading() {
  PrintCommandEnd end = AwaitPrintCommand(command, timeoutMs);
  if (!end.ended) {
    CancelPrintCommand(command);
    end.reason = "it did not end, and was stopped";
  }
  ReportCommandEnd(end, "stopped reading after " + std::to_string(jobTaken) + " bytes");
}

// Opens the device without writing anything; false after a reported failure
// that the hook answered with Retry.
bool OpenPrinter() {
  // Printing may go on for long without a key read: show the screen as it
  // stands now (the question answered) before the device is touched.
  PresentScreen();
  printerPath = PrinterPath();
  timeoutMs = TimeoutFromEnvironment();
  if (printerPath[0] == '|') return StartCommand();
  const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_APPEND;
  int fd;
  do {
    fd = ::open(printerPath.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  int err = errno;
  if (fd < 0 && err == ENOENT && !UnderDev(printerPath)) {
    // A plain file stands in for the printer so that its output can be kept.
    do {
      fd = ::open(printerPath.c_str(), flags | O_CREAT, 0644);
    } while (fd < 0 && errno == EINTR);
    err = errno;
  }
  if (fd < 0) {
    ReportDeviceError(DosCodeOf(err), Explain("could not be opened", err));
    return false;
  }
  struct stat st;
  bool device = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
  parallelPort = device && major(st.st_rdev) == ParallelPortMajor;
  answersStatus = parallelPort || (device && major(st.st_rdev) == UsbCharMajor && minor(st.st_rdev) < UsbPrinterMinors);
  // Report errors at once rather than wait for the printer for ever.
  if (parallelPort) ::ioctl(fd, LPABORT, 1);
  printerFd = fd;
  return true;
}

// One write of the byte with SIGPIPE held back, so that a FIFO whose reader
// went away answers EPIPE instead of ending the program.
ssize_t WriteOnce(Byte b) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  ssize_t n = ::write(printerFd, &b, 1);
  int err = errno;
  if (n < 0 && err == EPIPE && !sigismember(&previous, SIGPIPE)) {
    const timespec none{};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = err;
  return n;
}

long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// The bytes still waiting to be taken from a pipe or FIFO, or -1 where the
// device does not say.
int BytesWaiting() {
  int waiting = 0;
  return ::ioctl(printerFd, FIONREAD, &waiting) == 0 ? waiting : -1;
}

// Writes the byte once the device takes it; false after a reported failure
// that the hook answered with Retry. A pipe takes a byte only when a whole
// page of it is free, so a slow reader shows only as the bytes waiting
// going down: each such step counts as progress, and only a device that
// takes nothing for the whole timeout is not ready.
bool WriteByte(Byte b) {
  long deadline = NowMs() + timeoutMs;
  int waiting = -1;
  for (;;) {
    ssize_t n = WriteOnce(b);
    if (n == 1) return true;
    int err = n < 0 ? errno : EAGAIN;
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      const int now = BytesWaiting();
      if (now >= 0 && waiting >= 0 && now < waiting) deadline = NowMs() + timeoutMs;
      waiting = now;
      long left = deadline - NowMs();
      if (left <= 0) {
        ReportDeviceError(2, "printer " + printerPath + ": took nothing for " + std::to_string(timeoutMs) + " ms");
        return false;
      }
      pollfd p{printerFd, POLLOUT, 0};
      int ready = ::poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
      // Some devices always poll ready; do not spin on them.
      if (ready != 0) ::usleep(2000);
      continue;
    }
    if (command.pid > 0) {
      CommandStoppedReading();
      return false;
    }
    int code = err == EIO ? WriteFaultCode() : DosCodeOf(err);
    if (err == ENODEV || err == ENXIO || err == EBADF) {
      // The device has gone: the Retry opens it again.
      ::close(printerFd);
      printerFd = -1;
    }
    ReportDeviceError(code, Explain("write failed", err));
    return false;
  }
}

// A command started again first takes the job's bytes sent before.
bool CatchUp() {
  while (jobTaken < jobBytes.size()) {
    if (!WriteByte(static_cast<Byte>(jobBytes[jobTaken]))) return false;
    ++jobTaken;
  }
  return true;
}

}  // namespace

void PrinterOut(Byte b) {
  for (;;) {
    if (printerFd < 0 && !OpenPrinter()) continue;
    if (!CatchUp()) continue;
    if (!WriteByte(b)) continue;
    if (command.pid > 0) {
      jobBytes += static_cast<char>(b);
      ++jobTaken;
    }
    return;
  }
}

void FinishPrinterJob() {
  if (command.pid < 0 && jobBytes.empty()) return;  // a device, or nothing sent
  for (;;) {
    if (command.pid < 0 && !OpenPrinter()) continue;
    if (command.input >= 0 && !CatchUp()) continue;
    printerFd = -1;
    const PrintCommandEnd end = AwaitPrintCommand(command, timeoutMs);
    if (!end.ended) {
      // Retry waits again for the same command.
      ReportDeviceError(CommandNotReady, "printer " + printerPath + ": did not end within " +
                                             std::to_string(timeoutMs) + " ms of the end of its input");
      continue;
    }
    if (end.succeeded) break;
    ReportCommandEnd(end, "failed");
  }
  jobBytes.clear();
  jobTaken = 0;
}

void ClosePrinter() {
  // A job still going to a command is cut short: it is not printed half.
  if (command.pid > 0) {
    CancelPrintCommand(command);
  } else if (printerFd >= 0) {
    ::close(printerFd);
  }
  printerFd = -1;
  parallelPort = answersStatus = false;
  jobBytes.clear();
  jobTaken = 0;
}
