/*
 * Takes open file description locks through fcntl and finds out who holds a refused one.
 * LockNamedFile opens a regular file and hands it to TryLockFile, which locks the content offsets
 * first and then marks one byte at NoteBase plus its own process id. A refused caller queries that
 * upper range, turns the offset back into a process id and reads the program name from /proc.
 */
#include "store/files/filelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The lock proper covers every real offset; the holder's note lies above.
constexpr off_t NoteBase = off_t{1} << 62;
constexpr off_t NoteRange = off_t{1} << 32;  // more than any process id

struct flock Range(short type, off_t start, off_t length) {
  struct flock fl;
  // Zeroing also clears l_pid, which fcntl requires to be 0 for these locks.
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fl;
}

bool SetLock(int fd, struct flock fl) {
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

std::string ProgramNameOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/comm";
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (!f) return {};
  char name[64] = {};
  const bool got = std::fgets(name, sizeof name, f) != nullptr;
  std::fclose(f);
  if (!got) return {};
  std::string s = name;
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

bool TryLockFile(int fd, LockHolder& holder) {
  holder = LockHolder{};
  const int mode = ::fcntl(fd, F_GETFL);
  // A write lock needs a descriptor open for writing, so a read-only one gets a shared lock, and
  // two such readers do not refuse each other.
  const short type = mode >= 0 && (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
  if (!SetLock(fd, Range(type, 0, NoteBase))) {
    if (errno == EINVAL || errno == ENOLCK || errno == ENOSYS) return true;  // no such locks here
    // Asking for a write lock makes shared notes conflict too. Process 1234 holds the byte at
    // NoteBase + 1234, so l_start less NoteBase gives 1234. If F_UNLCK comes back, no note was
    // found and pid stays 0.
    struct flock note = Range(F_WRLCK, NoteBase, NoteRange);
    if (::fcntl(fd, F_OFD_GETLK, &note) == 0 && note.l_type != F_UNLCK && note.l_start >= NoteBase &&
        note.l_start - NoteBase <= INT_MAX) {
      holder.pid = static_cast<pid_t>(note.l_start - NoteBase);
      holder.name = ProgramNameOf(holder.pid);
    }
    return false;
  }
  // The note is a courtesy: without it the lock still holds.
  SetLock(fd, Range(type, NoteBase + ::getpid(), 1));
  return true;
}

LockResult LockNamedFile(const std::string& name, int& fd, LockHolder& holder) {
  fd = -1;
  holder = LockHolder{};
  // Only a regular file is opened here: an open of a FIFO would count as one
  // of its readers or writers.
  struct stat named;
  if (::stat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return LockResult::NoFile;
  const int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int opened = ::open(name.c_str(), O_RDWR | flags);
  if (opened < 0 && (errno == EACCES || errno == EROFS)) opened = ::open(name.c_str(), O_RDONLY | flags);
  if (opened < 0) return LockResult::NoFile;
  struct stat st;
  // The name may have come to mean something else between stat and open, so the opened file itself
  // is checked.
  if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(opened);
    return LockResult::NoFile;
  }
  if (!TryLockFile(opened, holder)) {
    ::close(opened);
    return LockResult::Refused;
  }
  fd = opened;
  return LockResult::Taken;
}

std::string HolderText(const LockHolder& holder) {
  if (holder.pid <= 0) return "another program";
  return (holder.name.empty() ? std::string("a program") : holder.name) + " (process " + std::to_string(holder.pid) +
         ")";
}
