// Descriptors: the RAII handle, opening and writing retried, the file size
// limit's signal, and the test seam every content write goes through.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/files/fileinternal.h"

void FileHandle::Reset(int fd) {
  // Given the descriptor already held, it stays open; closing it would leave fd_ naming a closed
  // one.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

namespace {
FileWriter fileWriter = nullptr;
bool fileSizeSignalIgnoredHere = false;
}  // namespace

FileSizeSignalIgnored::FileSizeSignalIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  installed_ = ::sigaction(SIGXFSZ, &ignore, &found_) == 0;
  // Taken before the flag may change, so a nested object puts back the outer one's value; they
  // must end in reverse order of their making.
  wasIgnoredHere_ = fileSizeSignalIgnoredHere;
  // With SA_SIGINFO the handler is in sa_sigaction, so sa_handler is not compared. If the signal
  // was already ignored, the flag keeps its value, true only when an outer object set it.
  if (installed_ && ((found_.sa_flags & SA_SIGINFO) || found_.sa_handler != SIG_IGN)) fileSizeSignalIgnoredHere = true;
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
  if (installed_) ::sigaction(SIGXFSZ, &found_, nullptr);
  fileSizeSignalIgnoredHere = wasIgnoredHere_;
}

bool FileSizeSignalIgnored::IgnoredHere() { return fileSizeSignalIgnoredHere; }

void SetFileWriter(FileWriter writer) { fileWriter = writer; }
void ResetFileLayerState() {
  SetFileWriter(nullptr);
  UseUnnamedTempFiles(true);
}

namespace fileinternal {
int OpenRetrying(int dir, const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(dir, path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Inode numbers are unique only within one device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int WriteAll(int fd, const Byte* data, std::uint64_t size, std::uint64_t at, std::uint64_t* done) {
  if (done != nullptr) *done = 0;
  while (size > 0) {
    const size_t chunk = static_cast<size_t>(std::min<std::uint64_t>(size, std::uint64_t{1} << 30));
    // A short write just moves everything on: of 5000 bytes at 100, if 4096 are taken, the next
    // round writes 904 at 4196.
    const ssize_t n = fileWriter ? fileWriter(fd, data, chunk, static_cast<off_t>(at))
                                 : ::pwrite(fd, data, chunk, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, and retrying it could loop forever.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    if (done != nullptr) *done += static_cast<std::uint64_t>(n);
    at += static_cast<std::uint64_t>(n);
    size -= static_cast<std::uint64_t>(n);
  }
  return 0;
}

int SyncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }
int SyncData(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }
}  // namespace fileinternal
