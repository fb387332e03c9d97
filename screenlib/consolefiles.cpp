// The console's files: DOS error numbers, names found regardless of case,
// files read a byte at a time, and whole files read and saved durably.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "screenlib/console.h"
#include "screenlib/filelayer.h"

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
    RunError(DosOpenErrorFromErrno(err), name + " could not be opened in the current folder (" +
                                                std::strerror(err) + ")");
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

// --- Whole files ---------------------------------------------------------------------
void FileHandle::Reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

namespace {
FileWriter fileWriter = nullptr;
bool unnamedTempFiles = true;

std::string Reason(int err) { return std::string(" (") + std::strerror(err) + ")"; }

[[noreturn]] void Fails(int err, const std::string& step, bool oldIntact = true) {
  FileError e;
  e.err = err;
  e.step = step;
  e.oldIntact = oldIntact;
  throw e;
}

[[noreturn]] void Refuses(FileError::Kind kind, const std::string& step = {}) {
  FileError e;
  e.kind = kind;
  e.step = step;
  throw e;
}

int OpenRetrying(int dir, const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(dir, path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

const char* KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a chain of links ends at (the name itself when it is no link), so
// that saving replaces the file and keeps the links.
std::string ResolveLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return path;
    const std::string target(text.data(), static_cast<size_t>(n));
    path = target[0] == '/' || path.find('/') == std::string::npos ? target : FolderOf(path) + "/" + target;
  }
  return path;
}

// 0, or the errno of the write that failed; a write that makes no progress
// counts as a full disk.
int WriteAll(int fd, const Byte* data, std::uint64_t size, std::uint64_t at) {
  while (size > 0) {
    const size_t chunk = static_cast<size_t>(std::min<std::uint64_t>(size, std::uint64_t{1} << 30));
    const ssize_t n = fileWriter ? fileWriter(fd, data, chunk, static_cast<off_t>(at))
                                 : ::pwrite(fd, data, chunk, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    data += n;
    at += static_cast<std::uint64_t>(n);
    size -= static_cast<std::uint64_t>(n);
  }
  return 0;
}

int SyncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

bool CannotCreateIn(int err) { return err == EACCES || err == EPERM || err == EROFS; }
}  // namespace

std::string FileErrorText(const FileError& e) {
  switch (e.kind) {
    case FileError::Kind::Folder:
      return "is a folder, not a file";
    case FileError::Kind::NotRegular:
      return "is not a regular file" + (e.step.empty() ? std::string() : " (" + e.step + ")");
    case FileError::Kind::TooLarge:
      return "is " + std::to_string(e.size) + " bytes, more than the " + std::to_string(e.limit) +
             " bytes such a file can hold";
    case FileError::Kind::NotTheLoadedFile:
      return "is no longer the file that was read (another file or a link was put in its place), so neither "
             "was touched; " +
             (e.savedAs.empty() ? "the new content could not be saved beside it either: " + e.step + Reason(e.err)
                                : "the new content was saved as " + e.savedAs);
    case FileError::Kind::System:
      break;
  }
  return e.step.empty() ? std::string(std::strerror(e.err)) : e.step + Reason(e.err);
}

void SetFileWriter(FileWriter writer) { fileWriter = writer; }
void UseUnnamedTempFiles(bool use) { unnamedTempFiles = use; }
void ResetFileLayerState() {
  fileWriter = nullptr;
  unnamedTempFiles = true;
}

// --- Reading -------------------------------------------------------------------------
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
  auto tooLarge = [&rules](std::uint64_t found) {
    FileError e;
    e.kind = FileError::Kind::TooLarge;
    e.size = found;
    e.limit = rules.limit;
    throw e;
  };
  if (regular && size > rules.limit) tooLarge(size);
  if (rules.regularOnly) ::fcntl(file.Fd(), F_SETFL, 0);

  // Room for the whole file and one byte more, so one read gets all of it and
  // the next one sees the end.
  const std::uint64_t most = rules.limit == UINT64_MAX ? UINT64_MAX : rules.limit + 1;
  std::vector<Byte> bytes(static_cast<size_t>(std::min(regular ? size + 1 : 65536, most)));
  std::uint64_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > rules.limit) tooLarge(filled);
      bytes.resize(static_cast<size_t>(std::min(std::max<std::uint64_t>(2 * filled, 65536), most)));
    }
    const ssize_t n = ::read(file.Fd(), bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fails(errno, "could not be read");
    }
    filled += static_cast<std::uint64_t>(n);
  }
  if (filled > rules.limit) tooLarge(filled);
  bytes.resize(static_cast<size_t>(filled));
  if (keep != nullptr) {
    keep->handle = std::move(file);
    keep->identity = st;
  }
  return bytes;
}

// --- Temporary files -----------------------------------------------------------------
namespace {
const char* const TempMark = ".saving-";
constexpr int TempRandomChars = 6;

std::string TempPrefix(const std::string& base) { return "." + base + TempMark; }

std::string TempName(const std::string& base) {
  static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = TempPrefix(base);
  for (int i = 0; i < TempRandomChars; ++i) name += letters[random() % (sizeof letters - 1)];
  return name;
}

bool IsOurTempName(const std::string& entry, const std::string& base) {
  const std::string prefix = TempPrefix(base);
  if (entry.size() != prefix.size() + TempRandomChars || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// A temporary file of ours that nobody holds locked is left from a save that
// was stopped; the one being written is locked by its writer.
void RemoveStaleTempFiles(int dir, const std::string& base) {
  const int copy = ::dup(dir);
  if (copy < 0) return;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return;
  }
  while (dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!IsOurTempName(name, base)) continue;
    FileHandle file(OpenRetrying(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st, again;
    if (!file.IsOpen() || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::fstatat(dir, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, again))
      ::unlinkat(dir, name.c_str(), 0);
  }
  ::closedir(listing);
}

// The new content on its way into place: an unnamed file where the file
// system offers one (a stopped save leaves nothing), otherwise one under our
// own pattern, locked while it is written.
class TempFile {
 public:
  TempFile(int dir, std::string base) : dir_(dir), base_(std::move(base)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!name_.empty()) ::unlinkat(dir_, name_.c_str(), 0);
  }

  // False when the folder does not let us make a file in it.
  bool Create(mode_t mode) {
    if (unnamedTempFiles && CanLinkUnnamed()) {
      const int fd = OpenRetrying(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
      if (fd >= 0) {
        file_.Reset(fd);
        return true;
      }
      if (CannotCreateIn(errno)) return false;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
        Fails(errno, "no temporary file could be made in its folder");
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TempName(base_);
      const int fd = OpenRetrying(dir_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, mode);
      if (fd >= 0) {
        file_.Reset(fd);
        name_ = name;
        ::flock(fd, LOCK_EX | LOCK_NB);
        return true;
      }
      if (errno == EEXIST) continue;
      if (CannotCreateIn(errno)) return false;
      Fails(errno, "no temporary file could be made in its folder");
    }
    Fails(EEXIST, "no temporary file could be made in its folder");
  }

  // Gives the content a further name in the folder, never replacing one:
  // 0, or the errno (EEXIST when the name is taken).
  int LinkAs(const std::string& name) {
    if (!name_.empty())
      return ::linkat(dir_, name_.c_str(), dir_, name.c_str(), 0) == 0 ? 0 : errno;
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Fd());
    if (::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return ::linkat(file_.Fd(), "", dir_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
  }

  // A complete unnamed file gets a name of our pattern, to be renamed into
  // place (a link cannot replace a name). It stays locked.
  void Name() {
    if (!name_.empty()) return;
    ::flock(file_.Fd(), LOCK_EX | LOCK_NB);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TempName(base_);
      const int err = LinkAs(name);
      if (err == 0) {
        name_ = name;
        return;
      }
      if (err != EEXIST) Fails(err, "the new content could not be given a name in its folder");
    }
    Fails(EEXIST, "the new content could not be given a name in its folder");
  }

  int Fd() const { return file_.Fd(); }
  const std::string& NameInFolder() const { return name_; }
  void Forget() { name_.clear(); }
  FileHandle TakeHandle() { return std::move(file_); }

 private:
  // An unnamed file is linked through /proc, or by root directly.
  static bool CanLinkUnnamed() { return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0; }

  int dir_;
  std::string base_;
  std::string name_;
  FileHandle file_;
};

// --- Keeping the old file's attributes -------------------------------------------------
bool ListAttributes(int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> buffer;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without attributes: there are none
    buffer.resize(static_cast<size_t>(size) + 1);
    const ssize_t n = ::flistxattr(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    for (size_t at = 0; at < static_cast<size_t>(n);) {
      const std::string name(buffer.data() + at);
      if (!name.empty()) names.push_back(name);
      at += name.size() + 1;
    }
    return true;
  }
}

bool GetAttribute(int fd, const std::string& name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    const ssize_t n = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    value.resize(static_cast<size_t>(n));
    return true;
  }
}

// The copy gets exactly the extended attributes of the original, the ACL
// (system.posix_acl_access) among them: each one set where it differs, and
// those the original lacks (say, inherited from the folder) removed.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (!ListAttributes(from, wanted) || !ListAttributes(to, present)) return false;
  std::vector<char> value, current;
  for (const std::string& name : wanted) {
    if (!GetAttribute(from, name, value)) return false;
    if (GetAttribute(to, name, current) && current == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0 &&
        errno != ENODATA)
      return false;
  return true;
}

// Owner and group first (a change of owner may clear the set-id bits), then
// the attributes, then the mode; false where any of them cannot be kept.
bool KeepAttributes(int from, const struct stat& old, int to) {
  struct stat made;
  if (::fchown(to, old.st_uid, old.st_gid) != 0 &&
      (::fstat(to, &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid))
    return false;
  if (!CopyAttributes(from, to)) return false;
  if (::fchmod(to, old.st_mode & 07777) != 0 || ::fstat(to, &made) != 0) return false;
  return (made.st_mode & 07777) == (old.st_mode & 07777) && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
}

// --- Replacing -------------------------------------------------------------------------
struct Replacement {
  enum class Outcome { Done, Cannot, NotTheLoadedFile } outcome = Outcome::Cannot;
  FileHandle handle;  // the new file, when done
};

// Writes the content to a temporary file beside target and renames it over
// target once complete. `old` (with its descriptor `from`) gives the
// attributes to keep; null for a new file. With `expect`, target must still be
// that file: the two are exchanged and the one taken out is checked, so
// nothing that was put there meanwhile is replaced.
Replacement ReplaceFile(const std::string& target, int from, const struct stat* old, const std::vector<Byte>& bytes,
                        const struct stat* expect) {
  Replacement result;
  const std::string folder = FolderOf(target), base = BaseOf(target);
  FileHandle dir(OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) {
    if (CannotCreateIn(errno)) return result;
    Fails(errno, "its folder could not be opened");
  }
  RemoveStaleTempFiles(dir.Fd(), base);
  TempFile temp(dir.Fd(), base);
  if (!temp.Create(old != nullptr ? 0600 : 0666)) return result;
  if (old != nullptr && !KeepAttributes(from, *old, temp.Fd())) return result;
  if (const int err = WriteAll(temp.Fd(), bytes.data(), bytes.size(), 0))
    Fails(err, "the new content could not be written");
  if (const int err = SyncFile(temp.Fd())) Fails(err, "the new content could not be flushed to the disk");
  temp.Name();

  bool placed = false;
  if (expect != nullptr) {
    const char* tempName = temp.NameInFolder().c_str();
    if (::renameat2(dir.Fd(), tempName, dir.Fd(), base.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat out;
      if (::fstatat(dir.Fd(), tempName, &out, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(out, *expect)) {
        // Something else was put there meanwhile: put it back, untouched.
        if (::renameat2(dir.Fd(), tempName, dir.Fd(), base.c_str(), RENAME_EXCHANGE) != 0) {
          const std::string now = temp.NameInFolder();
          temp.Forget();
          Fails(errno, "another file was put in its place during the save; that file is now named " + now, false);
        }
        result.outcome = Replacement::Outcome::NotTheLoadedFile;
        return result;
      }
      ::unlinkat(dir.Fd(), tempName, 0);  // the old file
      placed = true;
    } else if (errno == ENOENT) {
      result.outcome = Replacement::Outcome::NotTheLoadedFile;
      return result;
    } else if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
      Fails(errno, "the new file could not replace it");
    }
  }
  if (!placed && ::renameat(dir.Fd(), temp.NameInFolder().c_str(), dir.Fd(), base.c_str()) != 0)
    Fails(errno, "the new file could not replace it");
  temp.Forget();
  // The rename is done; flushing the folder makes it last across a crash.
  ::fsync(dir.Fd());
  result.outcome = Replacement::Outcome::Done;
  result.handle = temp.TakeHandle();
  return result;
}

// The content goes beside `name` under a name not yet taken, keeping what it
// can of the attributes of the file read. Always ends with NotTheLoadedFile.
[[noreturn]] void SaveBeside(const std::string& name, int from, const std::vector<Byte>& bytes) {
  FileError e;
  e.kind = FileError::Kind::NotTheLoadedFile;
  e.oldIntact = true;
  const std::string folder = FolderOf(name), base = BaseOf(name);
  FileHandle dir(OpenRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  try {
    if (!dir.IsOpen()) Fails(errno, "its folder could not be opened");
    TempFile temp(dir.Fd(), base);
    if (!temp.Create(0600)) Fails(errno, "no new file can be made in its folder");
    struct stat old;
    if (::fstat(from, &old) == 0) KeepAttributes(from, old, temp.Fd());  // as far as it goes
    if (const int err = WriteAll(temp.Fd(), bytes.data(), bytes.size(), 0))
      Fails(err, "the new content could not be written");
    if (const int err = SyncFile(temp.Fd())) Fails(err, "the new content could not be flushed to the disk");
    for (int n = 1; n <= 1000 && e.savedAs.empty(); ++n) {
      const std::string beside = base + ".edited" + (n > 1 ? "-" + std::to_string(n) : std::string());
      const int err = temp.LinkAs(beside);
      if (err == 0)
        e.savedAs = folder == "." && name.find('/') == std::string::npos ? beside : folder + "/" + beside;
      else if (err != EEXIST)
        Fails(err, "the new content could not be given a name in its folder");
    }
    if (e.savedAs.empty()) Fails(EEXIST, "no free name was found beside it");
    ::fsync(dir.Fd());
  } catch (const FileError& failed) {
    e.err = failed.err;
    e.step = failed.step;
  }
  throw e;
}

// --- Updating in place -------------------------------------------------------------------
// Signals that would stop the program wait until the file is whole again.
struct SignalsHeld {
  sigset_t before;
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Runs of bytes in [from, to) where the two differ; runs closer than a small
// gap are joined, so a scattered change is still a few writes.
std::vector<FileRegion> ChangedRuns(const std::vector<Byte>& old, const std::vector<Byte>& bytes, std::uint64_t from,
                                    std::uint64_t to) {
  constexpr std::uint64_t Chunk = 4096, Gap = 64;
  std::vector<FileRegion> runs;
  std::uint64_t at = from;
  while (at < to) {
    const std::uint64_t n = std::min(Chunk, to - at);
    if (std::memcmp(old.data() + at, bytes.data() + at, static_cast<size_t>(n)) == 0) {
      at += n;
      continue;
    }
    for (std::uint64_t i = at; i < at + n; ++i) {
      if (old[i] == bytes[i]) continue;
      if (!runs.empty() && i - (runs.back().at + runs.back().size) <= Gap)
        runs.back().size = i + 1 - runs.back().at;
      else
        runs.push_back({i, 1});
    }
    at += n;
  }
  return runs;
}

// Writes the new content over the old in the open file. With the old content
// known, only changed bytes are written, in `steps` order, and a failure is
// undone by writing the old bytes back.
void UpdateInPlace(int fd, const std::vector<Byte>* old, const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  SignalsHeld held;
  struct stat st;
  if (::fstat(fd, &st) != 0) Fails(errno, "it could not be examined");
  const std::uint64_t oldSize = old != nullptr ? old->size() : static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t newSize = bytes.size();
  const std::uint64_t common = std::min(oldSize, newSize);

  // Every block the new content needs, reserved before the first byte
  // changes: a full disk then fails here, with the old file whole.
  if (newSize > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0 &&
      (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
    Fails(errno, "there is no room on the disk for the new content");

  // What lies beyond the old end first: the old content never reaches it.
  if (newSize > oldSize) {
    int err = WriteAll(fd, bytes.data() + oldSize, newSize - oldSize, oldSize);
    if (err == 0) err = SyncFile(fd);
    if (err != 0) Fails(err, "the new content could not be written", ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0);
  }

  std::vector<FileRegion> written;
  auto fail = [&](int err, const char* step) {
    // Put the old bytes back where new ones went.
    bool restored = old != nullptr;
    for (const FileRegion& r : written)
      restored = restored && WriteAll(fd, old->data() + r.at, r.size, r.at) == 0;
    restored = restored && ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0 && SyncFile(fd) == 0;
    Fails(err, step, restored);
  };
  auto write = [&](const FileRegion& r) {
    written.push_back(r);
    if (const int err = WriteAll(fd, bytes.data() + r.at, r.size, r.at)) fail(err, "the new content could not be written");
  };
  auto flush = [&] {
    if (const int err = SyncFile(fd)) fail(err, "the new content could not be flushed to the disk");
  };

  if (old == nullptr) {
    if (common > 0) write({0, common});
  } else {
    std::vector<FileRegion> covered;
    for (const std::vector<FileRegion>& step : steps) {
      const size_t before = written.size();
      for (const FileRegion& region : step) {
        const std::uint64_t from = std::min(region.at, common);
        const std::uint64_t to = std::min(region.at + std::min(region.size, common), common);
        if (from >= to) continue;
        covered.push_back({from, to - from});
        for (const FileRegion& run : ChangedRuns(*old, bytes, from, to)) write(run);
      }
      if (written.size() > before) flush();
    }
    // Changed bytes that no step names, in file order.
    std::sort(covered.begin(), covered.end(), [](const FileRegion& a, const FileRegion& b) { return a.at < b.at; });
    std::uint64_t at = 0;
    covered.push_back({common, 0});
    for (const FileRegion& c : covered) {
      if (c.at > at)
        for (const FileRegion& run : ChangedRuns(*old, bytes, at, c.at)) write(run);
      at = std::max(at, c.at + c.size);
    }
  }
  flush();
  if (newSize < oldSize &&
      (::ftruncate(fd, static_cast<off_t>(newSize)) != 0 || SyncFile(fd) != 0))
    Fails(errno, "the file could not be cut to its new length", false);
}
}  // namespace

// --- Saving ------------------------------------------------------------------------------
SavedHow SaveWholeFile(const std::string& name, OpenedFile& opened, const std::vector<Byte>& old,
                       const std::vector<Byte>& bytes, const InPlaceSteps& steps) {
  const int fd = opened.handle.Fd();
  struct stat now, there;
  if (::fstat(fd, &now) != 0) Fails(errno, "it could not be examined");
  const std::string target = ResolveLinks(name);
  if (::stat(target.c_str(), &there) != 0 || !SameFile(there, opened.identity)) SaveBeside(name, fd, bytes);

  if (now.st_nlink <= 1) {
    Replacement r = ReplaceFile(target, fd, &now, bytes, &opened.identity);
    if (r.outcome == Replacement::Outcome::NotTheLoadedFile) SaveBeside(name, fd, bytes);
    if (r.outcome == Replacement::Outcome::Done) {
      opened.handle = std::move(r.handle);
      ::fstat(opened.handle.Fd(), &opened.identity);
      return SavedHow::Replaced;
    }
  }
  // Changed bytes are found against the content read, so that content must
  // still be what the file holds; otherwise all of it is written.
  const bool asRead = now.st_size == opened.identity.st_size && now.st_mtim.tv_sec == opened.identity.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == opened.identity.st_mtim.tv_nsec;
  UpdateInPlace(fd, asRead ? &old : nullptr, bytes, steps);
  ::fstat(fd, &opened.identity);
  return SavedHow::InPlace;
}

SavedHow WriteWholeFile(const std::string& name, const std::vector<Byte>& bytes) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) Fails(errno, "");
    const Replacement r = ReplaceFile(ResolveLinks(name), -1, nullptr, bytes, nullptr);
    if (r.outcome != Replacement::Outcome::Done) Fails(EACCES, "no file can be made in its folder");
    return SavedHow::Replaced;
  }
  if (S_ISDIR(st.st_mode)) Refuses(FileError::Kind::Folder);
  if (!S_ISREG(st.st_mode)) {
    // A device or a FIFO takes the bytes as they come (a FIFO once it has a
    // reader); there is nothing to replace.
    FileHandle out(OpenRetrying(AT_FDCWD, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!out.IsOpen()) Fails(errno, "");
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(out.Fd(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fails(n < 0 ? errno : ENOSPC, "the content could not be written", false);
      done += static_cast<size_t>(n);
    }
    return SavedHow::Streamed;
  }
  const std::string target = ResolveLinks(name);
  FileHandle existing(OpenRetrying(AT_FDCWD, target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (!existing.IsOpen() || ::fstat(existing.Fd(), &st) != 0) Fails(errno, "it could not be examined");
  if (!S_ISREG(st.st_mode)) Fails(EAGAIN, "it was changed into something else during the save");
  if (st.st_nlink <= 1) {
    const Replacement r = ReplaceFile(target, existing.Fd(), &st, bytes, nullptr);
    if (r.outcome == Replacement::Outcome::Done) return SavedHow::Replaced;
  }
  FileHandle file(OpenRetrying(AT_FDCWD, target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
  if (!file.IsOpen()) Fails(errno, "it could not be opened for writing");
  UpdateInPlace(file.Fd(), nullptr, bytes, {});
  return SavedHow::InPlace;
}
