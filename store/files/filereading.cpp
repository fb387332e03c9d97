// A whole file read at once, under the reader's rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/files/fileinternal.h"

using namespace fileinternal;

namespace {
const char* KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

[[noreturn]] void TooLarge(std::uint64_t found, std::uint64_t limit) {
  FileError e;
  e.kind = FileError::Kind::TooLarge;
  e.size = found;
  e.limit = limit;
  throw e;
}

// What is left to read at fd, up to the limit; `size` is what a regular
// file has left (others tell nothing before they end).
std::vector<Byte> ReadToEnd(int fd, bool regular, std::uint64_t size, std::uint64_t limit) {
  // Room for the whole file and one byte more, so one read gets all of it and
  // the next one sees the end.
  const std::uint64_t most = limit == UINT64_MAX ? UINT64_MAX : limit + 1;
  std::vector<Byte> bytes(static_cast<size_t>(std::min(regular ? size + 1 : 65536, most)));
  std::uint64_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > limit) TooLarge(filled, limit);
      bytes.resize(static_cast<size_t>(std::min(std::max<std::uint64_t>(2 * filled, 65536), most)));
    }
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fails(errno, "could not be read");
    }
    filled += static_cast<std::uint64_t>(n);
  }
  if (filled > limit) TooLarge(filled, limit);
  bytes.resize(static_cast<size_t>(filled));
  return bytes;
}
}  // namespace

std::vector<Byte> ReadWholeFile(const std::string& name, const ReadRules& rules, OpenedFile* keep) {
  // Where only regular files will do, opening a FIFO must not wait for a
  // writer; where pipes are welcome, it waits as a pipe's reader does.
  const int flags = (rules.access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY |
                    (rules.regularOnly ? O_NONBLOCK : 0);
  FileHandle file(OpenRetrying(AT_FDCWD, name.c_str(), flags));
  if (!file.IsOpen()) {
    if (errno == EISDIR) Refuses(FileError::Kind::Folder);
    Fails(errno, "");
  }
  struct stat st;
  if (::fstat(file.Fd(), &st) != 0) Fails(errno, "could not be examined");
  if (S_ISDIR(st.st_mode)) Refuses(FileError::Kind::Folder);
  const bool regular = S_ISREG(st.st_mode);
  if (!regular && rules.regularOnly) Refuses(FileError::Kind::NotRegular, KindOfFile(st.st_mode));
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (regular && size > rules.limit) TooLarge(size, rules.limit);
  if (rules.regularOnly) ::fcntl(file.Fd(), F_SETFL, 0);
  std::vector<Byte> bytes = ReadToEnd(file.Fd(), regular, size, rules.limit);
  if (keep != nullptr) {
    keep->handle = std::move(file);
    keep->identity = st;
  }
  return bytes;
}

std::vector<Byte> ReadWholeDescriptor(int fd, std::uint64_t limit) {
  struct stat st;
  if (::fstat(fd, &st) != 0) Fails(errno, "could not be examined");
  if (S_ISDIR(st.st_mode)) Refuses(FileError::Kind::Folder);
  const bool regular = S_ISREG(st.st_mode);
  std::uint64_t size = 0;
  if (regular) {
    // A regular file is read from where it stands, as a shell leaves it.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    size -= at > 0 ? std::min(size, static_cast<std::uint64_t>(at)) : 0;
    if (size > limit) TooLarge(size, limit);
  }
  return ReadToEnd(fd, regular, size, limit);
}
