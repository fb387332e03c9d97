// The console's files: DOS error numbers, names found regardless of case,
// and files read a byte at a time.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/console.h"

int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 5;
    default:
      return writing ? 101 : 100;
  }
}

int DosOpenErrorFromErrno(int err) {
  const int code = DosErrorFromErrno(err, false);
  return code == 100 ? 5 : code;
}

std::string FindFileNoCase(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) return name;
  std::string found = name;
  if (DIR* dir = ::opendir(".")) {
    while (dirent* e = ::readdir(dir)) {
      if (::strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(dir);
  }
  return found;
}

void OpenByteFile(ByteFile& file, const std::string& name) {
  file = ByteFile{};
  file.name = FindFileNoCase(name);
  // Only read, so read access is all it asks for: a read-only font file works.
  int fd;
  do {
    fd = ::open(file.name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    RunError(DosOpenErrorFromErrno(err),
             name + " could not be opened in the current folder (" + std::strerror(err) + ")");
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    RunError(5, name + " is a folder, not a file");
  }
  file.fd = fd;
}

namespace {
// Fills the buffer when it is used up; a failing disk goes to the disk-error
// hook and the same read is tried again on Retry.
void Refill(ByteFile& file) {
  if (file.next < file.filled || file.atEnd) return;
  for (;;) {
    ssize_t n = ::read(file.fd, file.buffer, sizeof file.buffer);
    if (n > 0) {
      file.filled = static_cast<int>(n);
      file.next = 0;
      return;
    }
    if (n == 0) {
      file.atEnd = true;
      file.filled = file.next = 0;
      return;
    }
    if (errno == EINTR || errno == EAGAIN) continue;
    ReportDeviceError(11, file.name + ": the disk could not be read");
  }
}
}  // namespace

Byte ReadByte(ByteFile& file) {
  Refill(file);
  if (file.atEnd) RunError(100, file.name + ": read past the end of the file");
  return file.buffer[file.next++];
}

bool EndOfByteFile(ByteFile& file) {
  Refill(file);
  return file.atEnd;
}

void CloseByteFile(ByteFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}
